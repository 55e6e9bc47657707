// The content's JSON readers: an absent key keeps the field silently; a wrong type, a number that is
// not finite (or not finite once narrowed) or outside its limits keeps the field and is logged once
// with the place and the key; anything else is taken.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/core/JsonValues.h"
#include "engine/core/Log.h"

using namespace florimo::content::values;
using engine::Color;
using engine::Vector2;
using engine::Vector3;
using nlohmann::json;

namespace {

// Runs small JSON documents through the value readers, mostly from tables, and checks three things
// for each read: the returned Got, the field afterwards, and what was logged. The fixture
// subscribes to the log and gathers error texts in errors, which ExpectSaid then matches against
// the Got. That list grows until it is cleared, so a test must clear it before each read whose
// messages it counts. Fields start at recognisable values, which shows whether a refused or absent
// key left them alone. The last test pins the exact wording of the messages.
class JsonValues : public ::testing::Test {
protected:
    // Echo is switched off because the bad cases log errors on purpose; the callback still
    // receives them.
    JsonValues() {
        engine::Log::SetEcho(false);
        sub = engine::Log::Subscribe([this](const engine::LogEntry& e) {
            if (e.type == engine::LogType::Error) errors.push_back(e.text);
        });
    }
    // The callback captured this, so it has to be gone before errors is destroyed. Echo is
    // switched back on for whatever runs next in the process.
    ~JsonValues() override {
        engine::Log::Unsubscribe(sub);
        engine::Log::SetEcho(true);
    }
    // One error for a bad value, naming the file and the key; none otherwise.
    void ExpectSaid(Got got, const std::string& doc) {
        // Absent and Read must both be silent. The streamed errors.front() is evaluated only when
        // the expectation fails, which means the list has an entry.
        if (got != Got::Bad) {
            EXPECT_TRUE(errors.empty()) << doc << ": " << errors.front();
            return;
        }
        // A failed ASSERT leaves only this helper, not the calling test, so the remaining cases
        // still run; it also keeps errors[0] from being read on an empty list.
        ASSERT_EQ(errors.size(), 1u) << doc;
        EXPECT_NE(errors[0].find("file.json (entry)"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("'k'"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("keeping its default"), std::string::npos) << errors[0];
    }

    // Built without a second argument, so messages end in "keeping its default"; the message test
    // passes its own ending instead.
    const Place place{"file.json (entry)"};
    std::vector<std::string> errors;
    int sub = 0;
};

// One-letter results keep the case tables narrow. A default Limits sets no bound that these tables
// run into, while kUnit is 0 to 1 with both ends included.
constexpr Got A = Got::Absent, R = Got::Read, B = Got::Bad;
const Limits kAny{}, kUnit{0, 1};

TEST_F(JsonValues, NumbersAreTakenOnlyWhenFiniteAndWithinTheirLimits) {
    struct Case {
        json doc;
        Limits limits;
        Got got;
        float value;  // the field afterwards; it starts at 7
    };
    // Most documents are parsed from text, but JSON has no notation for NaN or infinity, so those
    // two are built in code. 1e39 parses as a finite double, yet the largest float is about
    // 3.4e38, so narrowing would lose it and the reader must refuse.
    const Case cases[] = {
        {json::parse(R"({})"), kAny, A, 7},
        {json::parse(R"({"other": 1})"), kAny, A, 7},
        {json::parse(R"({"k": 0.25})"), kUnit, R, 0.25f},
        {json::parse(R"({"k": -3})"), kAny, R, -3},
        {json::parse(R"({"k": 0})"), kUnit, R, 0},  // the limits are inclusive
        {json::parse(R"({"k": 1})"), kUnit, R, 1},
        {json::parse(R"({"k": 1.5})"), kUnit, B, 7},
        {json::parse(R"({"k": -0.01})"), kUnit, B, 7},
        {json::parse(R"({"k": 0.5})"), Limits::AtLeast(1), B, 7},
        {json::parse(R"({"k": "1"})"), kAny, B, 7},
        {json::parse(R"({"k": true})"), kAny, B, 7},
        {json::parse(R"({"k": null})"), kAny, B, 7},  // present, so not the silent absent case
        {json::parse(R"({"k": [1]})"), kAny, B, 7},
        {json::parse(R"({"k": 1e39})"), kAny, B, 7},  // finite as a double, an infinity as a float: does not fit
        {json::parse(R"({"k": -1e39})"), kAny, B, 7},
        {json{{"k", std::nan("")}}, kAny, B, 7},
        {json{{"k", INFINITY}}, kAny, B, 7},
        {json::parse(R"([0.5])"), kAny, A, 7},  // not an object: no keys at all
    };
    for (const Case& c : cases) {
        errors.clear();
        // 7 lies outside kUnit and is no case's input, so finding it afterwards means the field
        // was not written.
        float v = 7;
        const Got got = Number(c.doc, "k", v, place, c.limits);
        EXPECT_EQ(got, c.got) << c.doc.dump();
        EXPECT_EQ(v, c.value) << c.doc.dump();
        ExpectSaid(got, c.doc.dump());
    }
}

TEST_F(JsonValues, IntegersAreWholeNumbersThatFitAnInt) {
    struct Case {
        const char* doc;
        Limits limits;
        Got got;
        int value;  // the field afterwards; it starts at 7
        // Separates two kinds of refusal by their message: 3.5 or 2147483648 cannot be held by an
        // int at all, whereas -1 with AtLeast(0) is a proper int that merely breaks the limit.
        bool unfit;  // said to be a number the field cannot hold
    };
    // What counts is the value, not the notation: 4.0 is taken as 4, while 3.5 is refused rather
    // than rounded. Both ends of a 32-bit int are read, and 2147483648, one more than the largest,
    // is refused.
    const Case cases[] = {
        {R"({})", kAny, A, 7, false},
        {R"({"k": 4})", kAny, R, 4, false},
        {R"({"k": 4.0})", kAny, R, 4, false},
        {R"({"k": -2147483648})", kAny, R, -2147483648, false},
        {R"({"k": 2147483647})", kAny, R, 2147483647, false},
        {R"({"k": 3.5})", kAny, B, 7, true},
        {R"({"k": -0.5})", kAny, B, 7, true},
        {R"({"k": 2147483648})", kAny, B, 7, true},  // one past the int: undefined to convert
        {R"({"k": 3e9})", kAny, B, 7, true},
        {R"({"k": 2.5e62})", kAny, B, 7, true},
        {R"({"k": 18446744073709551615})", kAny, B, 7, true},
        {R"({"k": -1})", Limits::AtLeast(0), B, 7, false},
        {R"({"k": 1000})", {1, 1000}, R, 1000, false},
        {R"({"k": 1001})", {1, 1000}, B, 7, false},
        {R"({"k": "4"})", kAny, B, 7, false},
    };
    for (const Case& c : cases) {
        const json doc = json::parse(c.doc);
        errors.clear();
        int n = 7;
        const Got got = Number(doc, "k", n, place, c.limits);
        EXPECT_EQ(got, c.got) << c.doc;
        EXPECT_EQ(n, c.value) << c.doc;
        ExpectSaid(got, c.doc);
        // ExpectSaid has already required an error for each Bad case, so this skips only the
        // silent ones.
        if (!errors.empty()) {
            EXPECT_EQ(errors[0].find("does not fit") != std::string::npos, c.unfit) << errors[0];
        }
    }
}

TEST_F(JsonValues, FlagsAndTextsTakeOnlyTheirOwnType) {
    struct Case {
        const char* doc;
        Got flag;
        bool flagValue;  // starts false
        Got text;
        const char* textValue;  // starts "was"
    };
    // Each document goes through both readers, and neither converts: true is a flag but a bad
    // text, "yes" the reverse.
    const Case cases[] = {
        {R"({})", A, false, A, "was"},
        {R"({"k": true})", R, true, B, "was"},
        {R"({"k": "yes"})", B, false, R, "yes"},
        {R"({"k": ""})", B, false, R, ""},
        {R"({"k": 1})", B, false, B, "was"},  // a number is neither
        {R"({"k": null})", B, false, B, "was"},
    };
    for (const Case& c : cases) {
        const json doc = json::parse(c.doc);
        errors.clear();
        bool f = false;
        const Got flag = Flag(doc, "k", f, place);
        EXPECT_EQ(flag, c.flag) << c.doc;
        EXPECT_EQ(f, c.flagValue) << c.doc;
        ExpectSaid(flag, c.doc);
        // A value can be bad for both readers, such as 1; without this clear the second check
        // would count two errors instead of one.
        errors.clear();
        std::string t = "was";
        const Got text = Text(doc, "k", t, place);
        EXPECT_EQ(text, c.text) << c.doc;
        EXPECT_EQ(t, c.textValue) << c.doc;
        ExpectSaid(text, c.doc);
    }
}

TEST_F(JsonValues, PairsAndRangesAreTwoNumbersRangesInOrder) {
    struct Case {
        const char* doc;
        Limits limits;
        Got pair, range;
        Vector2 pairValue, rangeValue;  // both start at (7, 8)
    };
    const Vector2 was{7, 8};
    // Pair and Range differ only for [2, 1]; equal ends such as [2, 2] still make a range. One bad
    // component refuses the whole value: [0.5, 1.5] within kUnit leaves (7, 8), not (0.5, 8).
    const Case cases[] = {
        {R"({})", kAny, A, A, was, was},
        {R"({"k": [1, 2]})", kAny, R, R, {1, 2}, {1, 2}},
        {R"({"k": [2, 2]})", kAny, R, R, {2, 2}, {2, 2}},
        {R"({"k": [2, 1]})", kAny, R, B, {2, 1}, was},  // a pair may fall, a range may not
        {R"({"k": [-1, 2]})", Limits::AtLeast(0), B, B, was, was},
        {R"({"k": [0.5, 1.5]})", kUnit, B, B, was, was},
        {R"({"k": [1]})", kAny, B, B, was, was},
        {R"({"k": [1, 2, 3]})", kAny, B, B, was, was},
        {R"({"k": [1, "2"]})", kAny, B, B, was, was},
        {R"({"k": [1, 1e39]})", kAny, B, B, was, was},
        {R"({"k": 1})", kAny, B, B, was, was},
    };
    for (const Case& c : cases) {
        const json doc = json::parse(c.doc);
        errors.clear();
        Vector2 p = was;
        const Got pair = Pair(doc, "k", p, place, c.limits);
        EXPECT_EQ(pair, c.pair) << c.doc;
        EXPECT_EQ(p, c.pairValue) << c.doc;
        ExpectSaid(pair, c.doc);
        errors.clear();
        Vector2 r = was;
        const Got range = Range(doc, "k", r, place, c.limits);
        EXPECT_EQ(range, c.range) << c.doc;
        EXPECT_EQ(r, c.rangeValue) << c.doc;
        ExpectSaid(range, c.doc);
    }
}

TEST_F(JsonValues, VectorsColoursAndNumberListsHaveTheirLengths) {
    struct Case {
        const char* what;
        const char* doc;
        // The readers fill different types, so each is wrapped to copy its field into a list of
        // floats, letting one table serve them all.
        std::function<Got(const json&, std::vector<float>&)> read;
        Got got;
        std::vector<float> value;  // the field's components afterwards
    };
    // The field is copied out whatever the result, so a refused read shows up as three sevens.
    auto vector = [this](const json& d, std::vector<float>& out) {
        Vector3 v{7, 7, 7};
        const Got g = Vector(d, "k", v, place);
        out = {v.x, v.y, v.z};
        return g;
    };
    // Returns a reader bound to the given limits. They are captured by value because the parameter
    // is gone by the time the table calls it.
    auto colour = [this](Limits limits) {
        return [this, limits](const json& d, std::vector<float>& out) {
            // Alpha starts at 7 too, so the 1 expected after a three-number colour must have been
            // written by the reader.
            Color c{7, 7, 7, 7};
            const Got g = Colour(d, "k", c, place, limits);
            out = {c.r, c.g, c.b, c.a};
            return g;
        };
    };
    auto numbers = [this](const json& d, std::vector<float>& out) {  // three or four
        // Four slots although 3 is passed below: lists of three and of four are both taken, and a
        // fourth number needs somewhere to go.
        float n[4] = {7, 7, 7, 7};
        const Got g = Numbers(d, "k", n, 3, place);
        out.assign(n, n + 4);
        return g;
    };
    const Case cases[] = {
        {"vector", R"({"k": [1, -2, 3.5]})", vector, R, {1, -2, 3.5f}},
        {"vector", R"({"k": [1, 2]})", vector, B, {7, 7, 7}},
        {"vector", R"({"k": [1, 2, null]})", vector, B, {7, 7, 7}},
        {"vector", R"({"k": {"x": 1}})", vector, B, {7, 7, 7}},
        {"vector", R"({})", vector, A, {7, 7, 7}},
        {"colour", R"({"k": [0.1, 0.2, 0.3]})", colour(kUnit), R, {0.1f, 0.2f, 0.3f, 1}},  // opaque
        {"colour", R"({"k": [0.1, 0.2, 0.3, 0.4]})", colour(kUnit), R, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"colour", R"({"k": [0, 2, 0]})", colour(kUnit), B, {7, 7, 7, 7}},
        {"colour", R"({"k": [0, 2, 0]})", colour(kAny), R, {0, 2, 0, 1}},  // bright light
        {"colour", R"({"k": [1, 1]})", colour(kAny), B, {7, 7, 7, 7}},
        {"colour", R"({"k": [1, 1, 1, 1, 1]})", colour(kAny), B, {7, 7, 7, 7}},
        {"colour", R"({"k": "red"})", colour(kAny), B, {7, 7, 7, 7}},
        {"numbers", R"({"k": [1, 2, 3]})", numbers, R, {1, 2, 3, 7}},  // the fourth keeps its value
        {"numbers", R"({"k": [1, 2, 3, 4]})", numbers, R, {1, 2, 3, 4}},
        {"numbers", R"({"k": [1, 2]})", numbers, B, {7, 7, 7, 7}},
        {"numbers", R"({"k": [1, 2, 3, 4, 5]})", numbers, B, {7, 7, 7, 7}},
        {"numbers", R"({"k": [1, 2, "3"]})", numbers, B, {7, 7, 7, 7}},  // nothing half-written
    };
    for (const Case& c : cases) {
        errors.clear();
        std::vector<float> value;
        const Got got = c.read(json::parse(c.doc), value);
        EXPECT_EQ(got, c.got) << c.what << " " << c.doc;
        // Guards the loop below, which indexes both lists by the same i.
        ASSERT_EQ(value.size(), c.value.size());
        for (size_t i = 0; i < value.size(); ++i) EXPECT_FLOAT_EQ(value[i], c.value[i]) << c.what << " " << c.doc << " [" << i << "]";
        ExpectSaid(got, c.doc);
    }
}

TEST_F(JsonValues, CurveKeysAreAllReadOrNoneAreTaken) {
    struct Case {
        const char* doc;
        Got got;
        size_t keys;  // the list starts with one key at (9, 9)
    };
    // An empty list is refused, so a successful read yields at least one key. In [[0, 0], [1]] the
    // first key is good, but it is not taken without the second.
    const Case cases[] = {
        {R"({})", A, 1},
        {R"({"k": [[0, 0], [0.5, 2], [1, 1]]})", R, 3},
        {R"({"k": [[0, 0]]})", R, 1},
        {R"({"k": []})", B, 1},
        {R"({"k": [[0, 0], [1]]})", B, 1},
        {R"({"k": [[0, 0], [1, "1"]]})", B, 1},
        {R"({"k": "Linear"})", B, 1},
    };
    for (const Case& c : cases) {
        errors.clear();
        // The starting key shows that a read replaces the list instead of adding to it: three keys
        // in the document give three, not four.
        std::vector<engine::Keyframe> keys{{9, 9, 0, 0}};
        const Got got = Keys(json::parse(c.doc), "k", keys, place);
        EXPECT_EQ(got, c.got) << c.doc;
        ASSERT_EQ(keys.size(), c.keys) << c.doc;
        // A count of one could also be the document's own first key, so the time tells that the
        // old key survived.
        if (got != Got::Read) {
            EXPECT_EQ(keys[0].time, 9) << c.doc;
        }
        ExpectSaid(got, c.doc);
    }
    // The table checks only how many keys arrive; this reads two into an empty list to check that
    // each pair is time first, then value.
    const std::vector<engine::Keyframe> read = [&] {
        std::vector<engine::Keyframe> k;
        Keys(json::parse(R"({"k": [[0, 0], [0.5, 2]]})"), "k", k, place);
        return k;
    }();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].time, 0.5f);
    EXPECT_EQ(read[1].value, 2);
}

TEST_F(JsonValues, SectionsAreObjectsOrEmpty) {
    const json doc = json::parse(R"({"a": {"x": 1}, "n": 5})");
    EXPECT_EQ(Section(doc, "a", place), json::parse(R"({"x": 1})"));
    EXPECT_TRUE(errors.empty());
    // Absent and wrong-typed sections both come back as an empty object, on which the readers
    // report each key as absent, so a caller can go on reading without a check.
    EXPECT_EQ(Section(doc, "absent", place), json::object());
    EXPECT_TRUE(errors.empty()) << "an absent section is not an error";
    // Nothing has been logged up to here, so the count of one below belongs to this call.
    EXPECT_EQ(Section(doc, "n", place), json::object());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'n'"), std::string::npos) << errors[0];
}

// Whole messages are compared, so any change of wording has to be made here as well.
TEST_F(JsonValues, TheMessageSaysWhatWasWantedAndWhatBecomesOfTheValue) {
    const json doc = json::parse(R"({"k": 20})");
    float v = 1;
    // 20 lies above the upper limit of 10. The second argument of Place replaces the usual ending
    // of the message.
    Number(doc, "k", v, Place("tools/tools.json RaiseTool", "skipped"), {0.01, 10});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "tools/tools.json RaiseTool: 'k' must be a number within [0.01, 10]; skipped");
    errors.clear();
    // The same 20 is now too small. With only a lower limit the message says "of at least 100"
    // instead of giving an interval.
    Number(doc, "k", v, place, Limits::AtLeast(100));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "file.json (entry): 'k' must be a number of at least 100; keeping its default");
    errors.clear();
    int n = 1;
    // 2.5 satisfies the lower limit but is not whole, so this takes the "does not fit" form, which
    // also quotes the value.
    Number(json::parse(R"({"k": 2.5})"), "k", n, place, Limits::AtLeast(0));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "file.json (entry): 'k' = 2.5 does not fit: it must be a whole number of at least 0; keeping its default");
}

}  // namespace
