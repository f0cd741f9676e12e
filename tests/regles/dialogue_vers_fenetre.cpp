// Built only by the test inclusion-interdite, which expects it to fail: a dialog may not see
// the main window's header, as the dialogs' library does not link the main window's.
#include "app/General.h"
