// lumivale: the desktop and headless runtimes of the app.
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
    lv::AppOptions o;
    if (auto code = lv::ParseAppOptions(argc, argv, o, "Lumivale: relaxation and therapy in VR and on phones")) return *code;
    return lv::App::Run(o, std::cout);
}
