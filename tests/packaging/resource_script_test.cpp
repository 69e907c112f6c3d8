/*
 * Checks that ResourceScript refuses any text field that is not one line of UTF-8, and names the
 * field and the text in its EPackagingError. Each case changes one field of an acceptable set of
 * choices through a pointer to member.
 */
#include "packaging/resource_script.h"

#include <gtest/gtest.h>

#include <string>

#include "packaging/packaging_error.h"
#include "tests/failure_support.h"

namespace packaging {
namespace {

// Every string here is plain one-line text, so only the field a case changes can be refused.
ProductResources Choices() {
  return {"app.ico", "app.manifest", {1, 2, 3, 4}, "Product",
          "Company", "Description",  "Copyright",  "app.exe"};
}

TEST(ResourceScriptTest, ATextThatAResourceStringCannotCarryIsRefusedByName) {
  struct Case {
    const char* what;
    std::string ProductResources::*field;
    std::string text;
  };
  // A tab and the delete character are refused just as a line break is; the last two texts are a
  // lead byte followed by a non-continuation byte, and a three-byte sequence cut after two bytes.
  const Case cases[] = {
      {"The product name", &ProductResources::product_name, "two\nlines"},
      {"The company", &ProductResources::company, "tab\there"},
      {"The description", &ProductResources::description, "not UTF-8: \xC3("},
      {"The copyright", &ProductResources::copyright, "delete \x7F"},
      {"The icon", &ProductResources::icon, "cut \xE2\x82"},
  };
  for (const Case& c : cases) {
    ProductResources choices = Choices();
    choices.*c.field = c.text;
    EXPECT_EQ(test_support::MessageOf<EPackagingError>([&] { ResourceScript(choices); }, c.what),
              std::string(c.what) + " \"" + c.text +
                  "\" cannot be built into the launcher: it is not UTF-8 text of one line");
  }
}

}  // namespace
}  // namespace packaging
