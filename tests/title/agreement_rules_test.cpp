// When the title shows the terms: the first start, and any saved page version behind the server's.
#include <gtest/gtest.h>

#include "title/TopViewController.h"

namespace hl {
namespace {

// A negative version leaves that page out, so Pages(-1, 1) holds only privacy and faq. The faq
// entry keeps version 1 in both lists and so cannot tip a case.
std::vector<URLData> Pages(int agreement, int privacy) {
  std::vector<URLData> list;
  if (agreement >= 0) list.push_back({"agreement", agreement, "http://x/agreement.html"});
  if (privacy >= 0) list.push_back({"privacy", privacy, "http://x/privacy.html"});
  list.push_back({"faq", 1, "http://x/faq.html"});
  return list;
}

TEST(AgreementRules, WhenTheTermsAreShown) {
  struct Case {
    const char* what;
    bool firstTime;
    std::vector<URLData> saved, fresh;
    bool show;
  } cases[] = {
      {"first start, versions current", true, Pages(1, 1), Pages(1, 1), true},
      {"returning, versions current", false, Pages(1, 1), Pages(1, 1), false},
      {"terms raised", false, Pages(1, 1), Pages(2, 1), true},
      {"only privacy raised", false, Pages(1, 1), Pages(1, 2), true},
      {"saved list lacks the terms (after an account wipe)", false, Pages(-1, 1), Pages(1, 1), true},
      {"saved list lacks privacy", false, Pages(1, -1), Pages(1, 1), true},
      {"saved list empty", false, {}, Pages(1, 1), true},
      {"server lowered a version", false, Pages(3, 3), Pages(1, 1), false},
      {"server list lacks the terms: nothing to compare against", false, Pages(1, 1), Pages(-1, 1), false},
  };
  // The checks inside are EXPECT, so a failing row does not stop the rows after it, and its text
  // names it in the report.
  for (const Case& c : cases)
    EXPECT_EQ(TopViewController::MustShowAgreement(c.firstTime, c.saved, c.fresh), c.show) << c.what;
}

TEST(AgreementRules, TheFirstEntryOfANameCounts) {
  std::vector<URLData> saved = {{"agreement", 2, ""}, {"agreement", 1, ""}, {"privacy", 2, ""}};
  // The 9 must be ignored: a lookup taking the last or the highest entry would compare the saved
  // version with 9 and show the terms.
  std::vector<URLData> fresh = {{"agreement", 2, ""}, {"privacy", 2, ""}, {"agreement", 9, ""}};
  EXPECT_FALSE(TopViewController::MustShowAgreement(false, saved, fresh));
  // With the order changed and the contents the same, saved 1 is now compared with fresh 2, so the
  // terms are due.
  std::swap(saved[0], saved[1]);  // now the first saved entry is version 1
  EXPECT_TRUE(TopViewController::MustShowAgreement(false, saved, fresh));
  ASSERT_NE(TopViewController::FindPage(fresh, "agreement"), nullptr);
  EXPECT_EQ(TopViewController::FindPage(fresh, "agreement")->ver, 2);
  // A name that is not in the list gives a null pointer, so callers must test the result before
  // reading it.
  EXPECT_EQ(TopViewController::FindPage(fresh, "shikin"), nullptr);
}

}  // namespace
}  // namespace hl
