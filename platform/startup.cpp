#include "platform/startup.h"

#include "platform/error_text_writer.h"
#include "platform/failure_report.h"
#include "platform/native.h"

namespace platform {

int RunProgram(int argc, char** argv, const std::function<int()>& body) {
  InitializeHost(argc, argv);
  try {
    return body();
  } catch (...) {
    ShowFailureReport(std::current_exception());
    return kFailureExitCode;
  }
}

void ShowFailureReport(const std::exception_ptr& failure) {
  ErrorTextWriter writer([](const std::string& block) { ShowErrorText(kErrorCaption, block); });
  writer.Write(FailureReport(failure));
  writer.Finish();
}

}  // namespace platform
