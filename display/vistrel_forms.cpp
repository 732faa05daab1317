// The one table of Vistrel's window instances.
#include "display/vistrel_forms.h"

TVistrelForms& VistrelForms() {
    static TVistrelForms forms;
    return forms;
}
