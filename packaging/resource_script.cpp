/*
 * Renders ProductResources as a windres script by filling the markers of a fixed template.
 * ResourceScript first builds the StringFileInfo VALUE lines, passing each text through Quoted,
 * which rejects anything that is not one line of UTF-8. Expand then puts those lines, the quoted
 * icon and manifest paths and the comma-joined version numbers into the template in a single pass.
 */
#include "packaging/resource_script.h"

#include <map>
#include <string_view>

#include "packaging/packaging_error.h"
#include "platform/utf8_sequence.h"

namespace packaging {

namespace {

// Each @NAME@ marker needs an entry in the map given to Expand, since a missing name makes
// values.at throw std::out_of_range.
constexpr std::string_view kTemplate = R"(// The product's own resources, written by the build.
#pragma code_page(65001)
#include <windows.h>

MAINICON ICON @ICON@
CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST @MANIFEST@

VS_VERSION_INFO VERSIONINFO
FILEVERSION @NUMBERS@
PRODUCTVERSION @NUMBERS@
FILEFLAGSMASK VS_FFI_FILEFLAGSMASK
FILEFLAGS 0
FILEOS VOS_NT_WINDOWS32
FILETYPE VFT_APP
FILESUBTYPE VFT2_UNKNOWN
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
@STRINGS@    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
)";

// `text` as a string of the resource script: in quotes, with its quotes doubled and its
// backslashes, which start escapes there, escaped.
std::string Quoted(const std::string& what, const std::string& text) {
  std::string quoted = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const platform::Utf8Sequence sequence = platform::Utf8SequenceAt(text, at);
    // An invalid sequence, any code below 0x20 (tab and newline included) or DEL raises, naming
    // `what` and the text.
    if (!sequence.code_point || *sequence.code_point < 0x20 || *sequence.code_point == 0x7F) {
      throw EPackagingError(what + " \"" + text +
                            "\" cannot be built into the launcher: it is not UTF-8 text of one "
                            "line");
    }
    // Quotes and backslashes are written twice: a"b becomes "a""b" and C:\x becomes "C:\\x".
    if (text[at] == '"' || text[at] == '\\') quoted += text[at];
    // The whole UTF-8 sequence is copied, so characters of several bytes pass unchanged.
    quoted.append(text, at, sequence.length);
    at += sequence.length;
  }
  return quoted + "\"";
}

std::string Value(const char* name, const std::string& what, const std::string& text) {
  return std::string("      VALUE \"") + name + "\", " + Quoted(what, text) + "\n";
}

// The template with each "@NAME@" in it replaced by the value of NAME, in one pass, so that no
// value is taken for a marker.
std::string Expand(std::string_view text, const std::map<std::string_view, std::string>& values) {
  std::string expanded;
  std::size_t at = 0;
  for (std::size_t start = text.find('@'); start != std::string_view::npos;
       start = text.find('@', at)) {
    const std::size_t end = text.find('@', start + 1);
    expanded.append(text.substr(at, start - at));
    expanded += values.at(text.substr(start + 1, end - start - 1));
    at = end + 1;
  }
  return expanded.append(text.substr(at));
}

}  // namespace

std::string ResourceScript(const ProductResources& resources) {
  const FileVersion& v = resources.version;
  const std::string version = FileVersionText(v);
  std::string strings;
  if (!resources.company.empty()) {
    strings += Value("CompanyName", "The company", resources.company);
  }
  strings += Value("FileDescription", "The description", resources.description);
  strings += Value("FileVersion", "The version", version);
  strings += Value("InternalName", "The file name", resources.file_name);
  if (!resources.copyright.empty()) {
    strings += Value("LegalCopyright", "The copyright", resources.copyright);
  }
  strings += Value("OriginalFilename", "The file name", resources.file_name);
  strings += Value("ProductName", "The product name", resources.product_name);
  strings += Value("ProductVersion", "The version", version);

  return Expand(kTemplate, {{"ICON", Quoted("The icon", resources.icon)},
                            {"MANIFEST", Quoted("The manifest", resources.manifest)},
                            {"NUMBERS", std::to_string(v[0]) + "," + std::to_string(v[1]) + "," +
                                            std::to_string(v[2]) + "," + std::to_string(v[3])},
                            {"STRINGS", strings}});
}

}  // namespace packaging
