#pragma once
// The composition root: reads the command line, picks the backends and runs the loop.
namespace hl {
int RunApp(int argc, char** argv);
}
