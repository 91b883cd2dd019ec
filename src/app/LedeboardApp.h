#pragma once

// The tray program's entry: the command-line tool when a subcommand is given, the tray
// application otherwise. "--demo", anywhere in the arguments, runs either on the sample library
// with a built-in stand-in for Bear.
namespace LedeboardApp {

int main(int argc, char *argv[]);

} // namespace LedeboardApp
