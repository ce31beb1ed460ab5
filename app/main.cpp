// Vnt.exe: one fixed run that puts a ready-made shortcut on the desktop. The command line is
// not read.
#include "app/Unit1.h"

int main() {
    platform::RestrictDllSearch();
    platform::ComApartment com;
    platform::InitApplication();
    platform::SetApplicationTitle("Vnt");
    TForm1 Form1;
    Form1.Create();
    Form1.RunMessageLoop();
    return 0;
}
