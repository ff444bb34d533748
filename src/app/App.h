#pragma once
#include <iosfwd>

#include "app/AppOptions.h"

namespace lv {

class App {
public:
    // Starts the app, runs it until it quits (or the script ends) and returns the exit code.
    static int Run(const AppOptions& options, std::ostream& out);
    static const AppOptions& Options();
    // Asks the frame loop to stop after the current frame (the quit button).
    static void Quit(int code = 0);
    static bool QuitRequested();
};

}  // namespace lv
