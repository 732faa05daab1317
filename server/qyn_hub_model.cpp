// The hub's model reads and writes through the model library's exports.
#include "server/qyn_hub_model.h"

#include "model/QYNModelU.h"

namespace qy::server {

// Forwards each call to the model library's global function of the same name and hands back its
// result unchanged. The object holds no state and checks no machine number or value itself, so
// what a caller sees depends on the library alone. The leading :: is essential throughout: without
// it the name would resolve to the member itself, and the call would recurse without end.
std::int8_t QynHubModel::getQY_Master() {
    return ::getQY_Master();
}
bool QynHubModel::setQY_Master(std::int8_t m) {
    return ::setQY_Master(m);
}
std::int8_t QynHubModel::getQY_SelectedMcn() {
    return ::getQY_SelectedMcn();
}
std::uint8_t QynHubModel::getQY_McnStandard(std::int8_t m) {
    return ::getQY_McnStandard(m);
}
std::uint8_t QynHubModel::getQY_McnTally(std::int8_t m) {
    return ::getQY_McnTally(m);
}
// The library's bool is passed on, so the caller can tell how the write was answered.
bool QynHubModel::setQY_McnTally(std::int8_t m, std::uint8_t tally) {
    return ::setQY_McnTally(m, tally);
}
std::uint32_t QynHubModel::getQY_McnPosition(std::int8_t m) {
    return ::getQY_McnPosition(m);
}
std::uint32_t QynHubModel::getQY_McnPositionHMSF(std::int8_t m) {
    return ::getQY_McnPositionHMSF(m);
}
std::uint8_t QynHubModel::getQY_LastChange() {
    return ::getQY_LastChange();
}
std::uint8_t QynHubModel::getQY_InternalChange() {
    return ::getQY_InternalChange();
}
void QynHubModel::setQY_InternalChange(std::uint8_t event) {
    ::setQY_InternalChange(event);
}
std::uint8_t QynHubModel::getQY_Error() {
    return ::getQY_Error();
}
bool QynHubModel::getQY_ZFrame() {
    return ::getQY_ZFrame();
}
std::uint8_t QynHubModel::getQY_SystemStatus() {
    return ::getQY_SystemStatus();
}
std::uint32_t QynHubModel::getQY_MasterPosition() {
    return ::getQY_MasterPosition();
}

} // namespace qy::server
