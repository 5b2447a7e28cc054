// The references of a format request found in the reference file: by key, and a record corrected
// since it was cited by the fields the request gives of it.

#include "session/BatchFormat.h"

#include "store/ReferenceKey.h"
#include "styles/StarterStyles.h"
#include "styles/StyleFile.h"
#include "support/BibFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using Json = nlohmann::json;

TEST(BatchFormat, ACorrectedRecordIsFoundAgainByTheFieldsCitedOfIt) {
    ScratchDirectory directory;
    const BibRecord cited{{"Authors", "Smith JM"}, {"Year", "1990"}, {"Title", "Heart failur"}};
    const std::string bib = directory.File("refs.bib");
    WriteBib(
        bib,
        {{{"Authors", "Doe J"}, {"Year", "1998"}, {"Title", "Sleep"}},
         {{"Authors", "Smith JM"}, {"Year", "1990"}, {"Title", "Heart failure"}, {"Source", "J Physiol"}},
         {{"Authors", "Brown L"}, {"Year", "2005"}, {"Title", "Lungs"}},
         {{"Authors", "Brown L"}, {"Year", "2006"}, {"Title", "Lungs"}}});
    ASSERT_EQ(SeedStyleFile(directory.Path()), SeedResult::Created);
    StyleFile styles;
    ASSERT_TRUE(styles.OpenExisting(directory.File("revirir.st1"), FileAccess::ReadOnly));
    ReferenceFile file;
    ASSERT_TRUE(file.OpenExisting(bib, FileAccess::ReadOnly));

    const std::string oldKey = ReferenceKey(MakeRecord(cited));
    Json references = Json::array();
    references.push_back(
        {{"key", oldKey}, {"Authors", "Smith JM"}, {"Year", "1990"}, {"Title", "Heart failur"}});
    // Corrected to either of two records: neither is taken.
    references.push_back(
        {{"key", "brown2004-146a86"}, {"Authors", "Brown L"}, {"Year", "2004"}, {"Title", "Lungs"}});
    // Deleted: another paper of the author and year is not it.
    references.push_back(
        {{"key", "doe1998-000000"}, {"Authors", "Doe J"}, {"Year", "1998"}, {"Title", "Dreams"}});
    const Json request = {{"bib", bib}, {"forms", {"plain"}}, {"references", references}};
    const Json answer =
        Json::parse(AnswerBatchFormatRequest(ParseBatchFormatRequest(request.dump()), &file, styles.Read(0)));
    const Json& found = answer["references"][0];
    EXPECT_EQ(found["found"], true);
    EXPECT_EQ(found["number"], 2);
    EXPECT_EQ(found["formerKey"], oldKey);
    EXPECT_EQ(found["key"], ReferenceKey(MakeRecord(
                                {{"Authors", "Smith JM"}, {"Year", "1990"}, {"Title", "Heart failure"}})));
    EXPECT_EQ(found["fields"]["Source"], "J Physiol");
    for (int n : {1, 2}) {
        EXPECT_EQ(answer["references"][n]["found"], false) << n;
        EXPECT_FALSE(answer["references"][n].contains("formerKey")) << n;
    }
}

} // namespace
