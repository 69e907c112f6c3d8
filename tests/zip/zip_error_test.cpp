/*
 * Checks that each ZIP message constant carries its expected text and a key made of the prefix
 * "myzipper2." and the constant's own id. It also checks that EZipError is caught as a
 * platform::Exception with its class name and formatted message. MessageCase rows feed one
 * parameterised test, and the test-name generator reuses each row's id.
 */
#include "zip/zip_error.h"
#include "tests/failure_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zip {
namespace {

using test_support::FailureOf;

// One row per message. The id serves twice: as the expected key's suffix and as the generated test
// name.
struct MessageCase {
  const ZipMessage* message;
  const char* id;
  const char* text;
};

class ZipMessageTest : public testing::TestWithParam<MessageCase> {};

// The text must match exactly; the key must equal "myzipper2." followed by the row's id.
TEST_P(ZipMessageTest, HasItsTextAndKey) {
  const MessageCase& c = GetParam();
  EXPECT_STREQ(c.message->text, c.text);
  EXPECT_EQ(std::string(c.message->key), std::string("myzipper2.") + c.id);
}

// The lambda names each instance after its id, so a failing row shows the constant it concerns.
INSTANTIATE_TEST_SUITE_P(
    Messages, ZipMessageTest,
    testing::Values(
        MessageCase{&serrfilechange, "serrfilechange",
                    "Changing output file name is not allowed while (un)zipping"},
        MessageCase{&serrcorruptzip, "serrcorruptzip", "Corrupt ZIP file %s"},
        MessageCase{&serrunsupportedcompressionformat, "serrunsupportedcompressionformat",
                    "Unsupported compression format %d"},
        MessageCase{&serrmissingfilename, "serrmissingfilename", "Missing filename in entry %d"},
        MessageCase{&serrmissingarchivename, "serrmissingarchivename",
                    "Missing archive filename in streamed entry %d"},
        MessageCase{&serrfiledoesnotexist, "serrfiledoesnotexist", "File \"%s\" does not exist."},
        MessageCase{&serrcorruptentry, "serrcorruptentry", "Corrupt entry \"%s\" in ZIP file %s"},
        MessageCase{&serrunsafename, "serrunsafename", "Unsafe entry name \"%s\" in ZIP file %s"},
        MessageCase{&serrentrytoolarge, "serrentrytoolarge",
                    "Entry \"%s\" is too large for a ZIP file"},
        MessageCase{&serrtoomanyentries, "serrtoomanyentries",
                    "Too many entries for a ZIP file: %d"},
        MessageCase{&serrarchivetoolarge, "serrarchivetoolarge", "ZIP file %s would be too large"}),
    [](const testing::TestParamInfo<MessageCase>& test) { return std::string(test.param.id); });

TEST(EZipErrorTest, IsAPlatformExceptionNamedEZipError) {
  // FailureOf is asked for platform::Exception, not EZipError. The optional comes back filled only
  // if EZipError is caught through that base type.
  const std::optional<platform::Exception> failure = FailureOf<platform::Exception>(
      [] { throw EZipError(platform::Format(serrcorruptzip.text, "C:\\a.zip")); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->ClassName(), "EZipError");
  // The %s in "Corrupt ZIP file %s" takes the path, giving the expected message.
  EXPECT_EQ(failure->Message(), "Corrupt ZIP file C:\\a.zip");
}

}  // namespace
}  // namespace zip
