// A windowless program that starts as the launcher does, for the start-up tests. Its first
// argument chooses what its body does: "fail", "fail-long", "fail-georgian" (a report of many
// letters of three bytes each), "write", or nothing at all.
#include <iostream>
#include <string>

#include "platform/command_line.h"
#include "platform/exception.h"
#include "platform/startup.h"

int main(int argc, char** argv) {
  return platform::RunProgram(argc, argv, [] {
    const std::string action = platform::ArgumentAt(1);
    if (action == "fail")
      throw platform::EProcess("Failed to execute \"C:\\k\\korvantel.exe\"  : 2");
    if (action == "fail-long") throw platform::EReadError(std::string(2100, 'm'));
    if (action == "fail-georgian") {
      std::string georgian;
      for (int i = 0; i < 700; ++i) georgian += "\xE1\x83\x90";  // U+10D0, three bytes
      throw platform::EReadError("\"C:\\" + georgian + "\"");
    }
    if (action == "write") {
      std::cout << std::string(1500, 'o');
      std::cerr << "and error";
    }
    return 0;
  });
}
