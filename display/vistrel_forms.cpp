#include "display/vistrel_forms.h"

TVistrelForms& VistrelForms() {
    static TVistrelForms forms;
    return forms;
}
