/*
 * Builds the text shown for a failure that left the program's body. The stored exception is
 * rethrown to test its type: a platform Exception gives its address, class name, message and call
 * trace, and any other object gives its demangled type name, address 0 and no trace. Addresses
 * print as fixed-width upper-case hex, each line ending CR LF.
 */
#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/exception.h"
#include "platform/failure_report.h"

namespace platform {

namespace {

constexpr char kLineEnd[] = "\r\n";

// Upper-case hexadecimal in the build's pointer width.
std::string HexAddress(std::uintptr_t address) {
  // The width is taken from an int argument: on a 64-bit build 16 digits, so 0x4F1A prints as
  // 0000000000004F1A.
  return Format("%0*jX", static_cast<int>(sizeof(address) * 2),
                static_cast<std::uintmax_t>(address));
}

// Called inside a handler: the type of the object being handled.
std::string HandledObjectClassName() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) return "?";
  int status = 0;
  // __cxa_demangle allocates with malloc, so free releases it; on a nonzero status the mangled
  // name is used.
  const std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? readable.get() : type->name();
}

}  // namespace

std::string FailureReport(const std::exception_ptr& failure) {
  std::uintptr_t address = 0;
  std::string description;
  std::vector<std::uintptr_t> call_trace;
  try {
    // `failure` must not be null, since rethrowing a null pointer is undefined.
    std::rethrow_exception(failure);
  } catch (const Exception& exception) {
    address = exception.Address();
    description = exception.ClassName() + " : " + exception.Message();
    call_trace = exception.CallTrace();
  } catch (...) {
    description = "Exception object " + HandledObjectClassName() + " is not of class Exception.";
  }
  std::string report = "An unhandled exception occurred at $" + HexAddress(address) + " :";
  report += kLineEnd;
  report += description + kLineEnd;
  for (const std::uintptr_t frame : call_trace) report += "  $" + HexAddress(frame) + kLineEnd;
  // The blank line closes the report block.
  report += kLineEnd;
  return report;
}

}  // namespace platform
