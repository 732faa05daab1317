// Sends an operator error to the unit as a system error, which every client shows on its error
// line.
#include "display/master/operator_error.h"

#include "qynserver/QYNServer.h"

void ReportOperatorError(std::uint8_t n) {
    constexpr std::uint8_t kSystemError = 144, kErrorFormat = 64;
    QYServer_Generic(kSystemError, 0, n, kErrorFormat, nullptr, 0);
}
