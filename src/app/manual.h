// The manual: one text that `talvon --help` prints and the man page talvon(6) is made from.
#pragma once

#include <memory>
#include <string>

namespace CLI {
class App;
class FormatterBase;
}  // namespace CLI

namespace tv {

enum class ManualFormat { Text, Roff };

// The manual, with the options of `app` and of its subcommands as the command line knows them.
std::string manual(const CLI::App& app, ManualFormat format);

// A help formatter that prints the whole manual for --help, whichever command asks.
std::shared_ptr<CLI::FormatterBase> manualFormatter();

}  // namespace tv
