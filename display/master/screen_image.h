// The master display's screen capture: a picture encoded as JPEG through libjpeg and written
// through the safe replacement as "screenimage.jpeg" in the folder of the setting "filepath".
#pragma once
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

namespace screen_image {

inline constexpr const char* FileName = "screenimage.jpeg";
inline constexpr int Quality = 90;

// The file's path: the folder joined with the file name by one separator; an empty folder
// means the program's folder.
std::string ImagePath(const std::string& folder, const std::string& programFolder);

// The picture as a JPEG file's bytes (baseline, RGB); empty for a null picture.
std::vector<std::uint8_t> EncodeJpeg(const QImage& image, int quality = Quality);

// Encodes and writes the picture; the empty text on success, else the message for the
// operator (the file system's reason, naming the file). An existing file is replaced.
std::string SaveJpeg(const QImage& image, const std::string& path);

} // namespace screen_image
