// Vnt.exe: one fixed run that puts a ready-made shortcut on the desktop. The command line is
// not read.
#include "app/Unit1.h"
#include "app/single_run.h"
#include "messages/error_box.h"
#include "messages/messages.h"

int main() {
    platform::RestrictDllSearch();
    // A second start of the same program file while a run is under way (a double click too
    // many) does nothing but bring that run's window, if it shows one, to the front.
    const WideText programPath = platform::ProgramPath();
    const WideText runName =
        RunMutexName(platform::IdentityOfFile(programPath), platform::InCapitals(programPath));
    const platform::NamedMutex runMarker(runName);
    if (runMarker.ExistedBefore()) {
        platform::BringRunToFront(runName);
        return 0;
    }
    // A run that removes the program renames its file first. A start that Windows made before
    // that, but that gets here only after that run has ended, finds no file by its name and
    // ends too, writing no default settings file and saving no second shortcut.
    if (!platform::FileExists(programPath)) return 0;
    platform::ComApartment com;
    platform::Application application(runName, messages::TextShown(messages::kOutOfMemory));
    // The program's name, as the title of a box shown before the form gives its own.
    application.SetTitle("Vnt");
    TForm1 Form1(application);
    switch (Form1.Create()) {
        case platform::Creation::Ended:
            return 0;
        case platform::Creation::Created:
            break;
        case platform::Creation::OutOfMemory:
            application.ShowOutOfMemory();
            return 1;
        case platform::Creation::Failed:
            // Nothing to show the reason in: the run ends, and with it the run's mark.
            return 1;
    }
    Form1.RunMessageLoop();
    return 0;
}
