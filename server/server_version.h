// The server program's own name and version for its splash form and About box.
#pragma once
#include "frame/splash_form.h"

namespace qy::server {

TQYVersionSource ServerVersionSource();

} // namespace qy::server
