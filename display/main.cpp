#include "display/vistrelstartup.h"

int main(int argc, char** argv) {
    return RunVistrel(argc, argv);
}
