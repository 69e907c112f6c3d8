#include <iostream>
#include <string>
#include <vector>

#include "platform/native.h"
#include "zip/tools/myzip_command.h"

// The arguments come in the code page; paths are UTF-8 inside.
int main(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(platform::PathFromCodePage(argv[i]).Utf8());
  return zip::tools::RunMyzip(std::move(arguments), std::cout, std::cerr);
}
