// The screen capture file: its path in the chosen folder, the JPEG encoding through libjpeg and the
// safe write.
#include "display/master/screen_image.h"

#include "platform/atomic_file.h"

#include <cstdio>
#include <jpeglib.h>
#include <span>

namespace screen_image {

// "/a" and "/a/" both give "/a/" followed by FileName. If both folders are empty the bare file
// name is returned, which is relative to the working directory.
std::string ImagePath(const std::string& folder, const std::string& programFolder) {
    std::string base = folder.empty() ? programFolder : folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    return base + FileName;
}

std::vector<std::uint8_t> EncodeJpeg(const QImage& image, int quality) {
    if (image.isNull())
        return {};
    // Gives three bytes a pixel in red, green, blue order, matching the components and colour
    // space set below.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // libjpeg allocates this buffer and may replace it as it grows, so pointer and size are final
    // only after jpeg_finish_compress.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs the colour space set above, and resets the quality, so jpeg_set_quality comes after
    // it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Qt pads rows to four bytes, so each row is fetched by its number. The library only reads
        // it, and advances next_scanline itself.
        auto* row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    // The bytes were copied out above; the caller of jpeg_mem_dest must free the buffer.
    std::free(buffer);
    return bytes;
}

// Returns an empty string on success, otherwise a message for the operator. An empty picture stops
// before the file is touched.
std::string SaveJpeg(const QImage& image, const std::string& path) {
    const std::vector<std::uint8_t> bytes = EncodeJpeg(image);
    if (bytes.empty())
        return "No screen picture to save in " + path;
    const auto result = qy::platform::replaceFile(path, std::as_bytes(std::span(bytes)));
    if (result)
        return {};
    return "Cannot write " + (result.target.empty() ? path : result.target) + ": " +
           result.reason();
}

} // namespace screen_image
