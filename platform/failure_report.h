// The text of the report shown for a failure that leaves the program's body.
#pragma once

#include <exception>
#include <string>

namespace platform {

// The failure report's text for a raised object (not a null pointer), with CR LF line ends.
// Shown through an ErrorTextWriter in blocks captioned kErrorCaption.
std::string FailureReport(const std::exception_ptr& failure);

}  // namespace platform
