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

// One box, whole: pieces of a fixed size would break a sentence, and a letter of several
// bytes, across boxes. The call trace is short enough for any screen.
void ShowFailureReport(const std::exception_ptr& failure) {
  ShowErrorText(kErrorCaption, FailureReport(failure));
}

}  // namespace platform
