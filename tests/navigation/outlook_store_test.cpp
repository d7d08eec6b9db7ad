// The store of tasks and contacts in its SQLite file: items saved, found by
// OID, changed and deleted across sessions, and the restriction texts that
// select them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/pim_property_maps.h"
#include "navigation/outlook_filter.h"
#include "navigation/outlook_store.h"
#include "platform/locale.h"
#include "support/temp_root.h"

namespace wc {
namespace {

class OutlookStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store_.Open()); }

    // A saved task with these (name, value) properties; its OID.
    std::int32_t SaveTask(std::initializer_list<std::pair<const char16_t*, const char16_t*>> properties) {
        auto item = store_.CreateItem(OutlookKind::Task);
        for (const auto& [name, value] : properties) EXPECT_EQ(SetTaskProperty(item->Task(), name, value), 1);
        EXPECT_TRUE(store_.Save(*item));
        return item->Oid();
    }

    test::TempRoot root_;
    OutlookStore store_;
};

TEST_F(OutlookStoreTest, ItemsOutliveTheirSessionWithEveryValueType) {
    std::int32_t task = SaveTask({{u"Subject", u"Call Ann"}, {u"Importance", u"2"}, {u"Complete", u"1"},
                                  {u"DueDate", u"20240105"}, {u"ReminderTime", u"20240105093000"}});
    auto contact = store_.CreateItem(OutlookKind::Contact);
    ASSERT_EQ(SetContactProperty(contact->Contact(), u"LastName", u"Smith"), 1);
    ASSERT_TRUE(store_.Save(*contact));
    EXPECT_NE(contact->Oid(), task);   // one numbering for both kinds

    OutlookStore later;
    ASSERT_TRUE(later.Open());
    auto read = later.ItemFromOid(OutlookKind::Task, task);
    ASSERT_TRUE(read);
    struct Case {
        const char16_t* name;
        const char16_t* value;
    };
    const Case cases[] = {
        {u"Subject", u"Call Ann"},   {u"Importance", u"2"},         {u"Complete", u"1"},
        {u"TeamTask", u"0"},         {u"DueDate", u"20240105"},     {u"ReminderTime", u"20240105093000"},
        {u"DateCompleted", u"18991230"},
    };
    for (const Case& c : cases) {
        Text value;
        ASSERT_EQ(GetTaskProperty(read->Task(), c.name, value), 1);
        EXPECT_EQ(value, Text(c.value)) << Text(c.name).ToUtf8();
    }
    // The other kind's OID names no task, and no OID names nothing.
    EXPECT_FALSE(later.ItemFromOid(OutlookKind::Task, contact->Oid()));
    EXPECT_FALSE(later.ItemFromOid(OutlookKind::Contact, 999));

    // A change is saved over the old values; a delete removes the item.
    ASSERT_EQ(SetTaskProperty(read->Task(), u"Subject", u""), 1);
    ASSERT_TRUE(later.Save(*read));
    EXPECT_EQ(read->Oid(), task);
    Text subject = u"unchanged";
    GetTaskProperty(later.ItemFromOid(OutlookKind::Task, task)->Task(), u"Subject", subject);
    EXPECT_EQ(subject, u"");
    ASSERT_TRUE(later.Delete(*read));
    EXPECT_FALSE(later.ItemFromOid(OutlookKind::Task, task));
    EXPECT_FALSE(later.Delete(*read));
    EXPECT_EQ(*later.Oids(OutlookKind::Contact), std::vector<std::int32_t>{contact->Oid()});

    // Tasks and contacts are personal: the file is its owner's alone.
    struct stat info {};
    ASSERT_EQ(::stat((root_.path() / "wclient-pim.db").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(OutlookStoreTest, RestrictionsSelectTasks) {
    SetShortDateFormat(u"dd/MM/yyyy");
    std::int32_t call2 = SaveTask({{u"Subject", u"Call"}, {u"Importance", u"2"}, {u"DueDate", u"20240105"}});
    std::int32_t call1 = SaveTask({{u"Subject", u"call"}, {u"Importance", u"1"}, {u"Complete", u"1"}});
    std::int32_t quote = SaveTask({{u"Subject", u"Say \"hi\""}, {u"ReminderTime", u"20240105093000"}});
    using Oids = std::vector<std::int32_t>;
    struct Case {
        const char16_t* filter;
        Oids oids;
    };
    const Case cases[] = {
        {u"[Subject] = \"Call\" And [Importance] = 2", {call2}},
        {u"[Subject] = \"Call\" Or [Importance] = 2", {call2, call1}},
        {u"[subject]<>\"call\"", {quote}},
        {u"[Complete] = True", {call1}},
        {u"[Complete] = 0 AND ([Importance] = 2 OR [Subject] = \"Say \"\"hi\"\"\")", {call2, quote}},
        {u"[DueDate] = \"05/01/2024\"", {call2}},
        {u"[DueDate] < \"06/01/2024\"", {call2, call1, quote}},   // an empty date is the earliest day
        {u"[ReminderTime] = \"05/01/2024 09:30\"", {quote}},
        {u"[ReminderTime] > \"05/01/2024 09:29\"", {quote}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.filter).ToUtf8());
        auto oids = store_.Restrict(OutlookKind::Task, c.filter);
        ASSERT_TRUE(oids);
        EXPECT_EQ(*oids, c.oids);
    }
    SetShortDateFormat(Text());
}

TEST(OutlookFilterForms, UnreadableRestrictionsAreRefused) {
    const char16_t* refused[] = {
        u"",
        u"[Location] = \"x\"",                      // no such task property
        u"[Subject] \"x\"",                         // no operator
        u"[Subject] = \"x",                         // no closing quote
        u"[Subject] = \"x\" And",                   // nothing after And
        u"([Subject] = \"x\"",                      // no closing parenthesis
        u"[Importance] = \"2 Or [Subject] <> \"",   // a number that is a text
        u"[DueDate] = \"31/02/2024\"",              // no such day
        u"[DueDate] = \"05/01/2024 09:30\"",        // a time on a date alone
        u"[Subject] = \"x\" [Body] = \"y\"",        // two conditions without a word between
    };
    for (const char16_t* filter : refused) {
        EXPECT_FALSE(OutlookFilter::ForTasks(filter)) << Text(filter).ToUtf8();
    }
    EXPECT_TRUE(OutlookFilter::ForContacts(u"[MobileTelephoneNumber] = \"555\""));
    EXPECT_FALSE(OutlookFilter::ForContacts(u"[Importance] = 2"));
}

Text Repeated(const Text& text, int count) {
    Text out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// Parentheses nest up to the bound; deeper ones are refused with the reason
// instead of exhausting the stack. Long runs of And and Or are no deeper
// than one level, however many conditions they join.
TEST(OutlookFilterForms, NestingIsBoundedAndLongRunsStayFlat) {
    const Text condition = u"[Subject] = \"Call\"";
    pim::MemoryTaskItem task;
    SetTaskProperty(task, u"Subject", u"Call");
    SetTaskProperty(task, u"Importance", u"2");
    const int deepest = OutlookFilter::kDeepestNesting;
    std::optional<OutlookFilter> atBound =
        OutlookFilter::ForTasks(Repeated(u"(", deepest) + condition + Repeated(u")", deepest));
    ASSERT_TRUE(atBound);
    EXPECT_TRUE(atBound->Matches(task));
    for (int depth : {deepest + 1, 100000}) {
        SCOPED_TRACE(depth);
        Text refusal;
        EXPECT_FALSE(OutlookFilter::ForTasks(Repeated(u"(", depth) + condition + Repeated(u")", depth), &refusal));
        EXPECT_EQ(refusal, u"The filter nests parentheses deeper than 64 levels.");
        // The same depth opened without being closed.
        refusal.Empty();
        EXPECT_FALSE(OutlookFilter::ForContacts(Repeated(u"(", depth), &refusal));
        EXPECT_EQ(refusal, u"The filter nests parentheses deeper than 64 levels.");
    }
    Text refusal = u"left";
    EXPECT_FALSE(OutlookFilter::ForTasks(u"[Subject] =", &refusal));
    EXPECT_EQ(refusal, u"");   // nothing more to say than that it does not read

    // 100,000 conditions in one run: read, evaluated and released.
    const int conditions = 100000;
    std::optional<OutlookFilter> allOf =
        OutlookFilter::ForTasks(condition + Repeated(u" And [Importance] = 2", conditions - 1));
    ASSERT_TRUE(allOf);
    EXPECT_TRUE(allOf->Matches(task));
    std::optional<OutlookFilter> anyOf =
        OutlookFilter::ForTasks(Repeated(u"[Importance] = 1 Or ", conditions - 1) + condition);
    ASSERT_TRUE(anyOf);
    EXPECT_TRUE(anyOf->Matches(task));
    std::optional<OutlookFilter> mixed = OutlookFilter::ForTasks(
        Repeated(u"([Importance] = 1 Or " + condition + u") And ", conditions / 2) + condition);
    ASSERT_TRUE(mixed);
    EXPECT_TRUE(mixed->Matches(task));
}

}  // namespace
}  // namespace wc
