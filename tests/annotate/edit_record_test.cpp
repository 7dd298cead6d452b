/*
 * Tests the JSON form of an edit record. EditRecordJson writes one, ParseEditRecord reads it back
 * or throws a QuillError naming the fault, and KeptAtOf reads just the kept time. A sample holding
 * one item of every shape must round-trip unchanged, and a table of single changes to that
 * sample's JSON must each be refused with a given phrase in the message.
 */
#include "annotate/edit_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "fixtures/case_name.h"
#include "support/errors.h"

namespace quill {
namespace {

using nlohmann::json;

Annotation Item(Annotation::Shape shape, std::vector<Point> points) {
    Annotation item;
    item.shape = shape;
    item.points = std::move(points);
    // A shared non-default colour and width, so the round trip checks those fields on every item.
    item.colour = {12, 34, 56, 140};
    item.width = 5;
    return item;
}

// One item of every shape, with each field away from its default somewhere.
EditRecord Sample() {
    using Shape = Annotation::Shape;
    EditRecord record;
    record.picture = {640, 480};
    record.state.crop = {10, 20, 300, 200};
    Annotation box = Item(Shape::Rectangle, {{1, 2}, {30, 40}});
    box.filled = true;
    // A negative x is accepted, as is the arrow's end at 700,-20 outside the 640 x 480 picture;
    // only points far out of range are refused.
    Annotation text = Item(Shape::Text, {{-5, 470}});
    text.fontSize = 22;
    // A line break, a comma and non-ASCII bytes, so escaping is exercised in both writing and
    // reading.
    text.text = "two\nlines, \xc3\xa9t\xc3\xa9";
    text.backing = TextBacking::Outline;
    Annotation pixels = Item(Shape::Pixelate, {{40, 40}, {200, 120}});
    pixels.width = 54;
    record.state.items = {box,
                          Item(Shape::Ellipse, {{3, 4}, {50, 60}}),
                          Item(Shape::Line, {{0, 0}, {639, 479}}),
                          Item(Shape::Arrow, {{100, 100}, {700, -20}}),
                          Item(Shape::Pen, {{1, 1}, {2, 3}, {4, 9}}),
                          Item(Shape::Highlighter, {{7, 7}}),
                          text,
                          Item(Shape::Redact, {{5, 5}, {90, 30}}),
                          Item(Shape::RedactBrush, {{9, 9}, {12, 14}}),
                          pixels,
                          Item(Shape::Blur, {{300, 200}, {310, 230}})};
    record.producedPath = "/home/someone/.local/share/Quillet Uploader/Captures/shot 1.png";
    // Sixty-four hex digits, the length of a SHA-256 written in hex.
    record.producedSha256 = std::string(64, 'a');
    record.keptAt = 1797530161;
    return record;
}

TEST(EditRecord, EveryShapeAndFieldComesBackAsWritten) {
    const std::string text = EditRecordJson(Sample());
    // Parsing the written text must give a record equal to a freshly built sample.
    EXPECT_EQ(ParseEditRecord(text), Sample());
    const json document = json::parse(text);
    EXPECT_EQ(document["format"], "quill-uploader-edit");
    EXPECT_EQ(document["version"], kEditRecordVersion);
    // Items keep their order, and index 3 is the arrow, written with its shape as a lowercase
    // word.
    EXPECT_EQ(document["items"][3]["shape"], "arrow");
}

// Fields after shape, points and colour may be left out: they take an item's defaults.
TEST(EditRecord, LeftOutItemFieldsTakeTheirDefaults) {
    json document = json::parse(EditRecordJson(Sample()));
    // One item with only shape, points and colour; every later field is omitted.
    document["items"] =
        json::array({{{"shape", "line"}, {"points", {{1, 2}, {3, 4}}}, {"colour", {1, 2, 3, 4}}}});
    const EditRecord record = ParseEditRecord(document.dump());
    ASSERT_EQ(record.state.items.size(), 1u);
    // A default Annotation with the same three fields set is exactly what the parse must produce.
    Annotation expected;
    expected.shape = Annotation::Shape::Line;
    expected.points = {{1, 2}, {3, 4}};
    expected.colour = {1, 2, 3, 4};
    EXPECT_EQ(record.state.items[0], expected);
}

struct Refusal {
    const char* name;
    std::function<std::string(json&)> change;  // returns the text to read
    const char* why;                           // in the error's text
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class RefusedDocuments : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedDocuments, AreRefusedSayingWhy) {
    const Refusal& c = GetParam();
    // Every case starts from a valid sample, so the refusal can come only from that case's single
    // change.
    json document = json::parse(EditRecordJson(Sample()));
    const std::string text = c.change(document);
    try {
        ParseEditRecord(text);
        FAIL() << "read without complaint";
    } catch (const QuillError& e) {
        EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
}

// Changes one field and writes the document out.
std::function<std::string(json&)> Set(const json::json_pointer& where, const json& value) {
    return [where, value](json& document) {
        // Assigning through the pointer creates the field if it is missing.
        document[where] = value;
        return document.dump();
    };
}

// Item indices follow Sample: 0 is the rectangle, 3 the arrow, 4 the pen and 6 the text.
// CropOutsideThePicture sets the width to 631, so x 10 plus 631 reaches 641, past the picture's
// 640. PointPastEveryNumber uses a value beyond any signed 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    EditRecord, RefusedDocuments,
    ::testing::Values(
        Refusal{"Truncated",
                [](json& d) {
                    const std::string whole = d.dump();
                    return whole.substr(0, whole.size() / 2);
                },
                "not a JSON object"},
        Refusal{"NotAnObject", [](json&) { return std::string("[1, 2]"); }, "not a JSON object"},
        Refusal{"Foreign", Set("/format"_json_pointer, "some-other-program"),
                "not a kept edit of this program"},
        Refusal{"NoFormat", [](json& d) { d.erase("format"); return d.dump(); },
                "not a kept edit of this program"},
        Refusal{"NewerVersion", Set("/version"_json_pointer, kEditRecordVersion + 1),
                "newer version"},
        Refusal{"VersionZero", Set("/version"_json_pointer, 0), "\"version\""},
        Refusal{"UnknownTextBacking", Set("/items/6/backing"_json_pointer, "shadow"),
                "unknown text backing"},
        Refusal{"NoCrop", [](json& d) { d.erase("crop"); return d.dump(); },
                "\"crop\" is missing"},
        Refusal{"CropOutsideThePicture", Set("/crop/width"_json_pointer, 631),
                "crop reaches outside"},
        Refusal{"PictureTooLarge", Set("/picture/width"_json_pointer, 40000), "out of range"},
        Refusal{"UnknownShape", Set("/items/0/shape"_json_pointer, "hexagon"), "\"hexagon\""},
        Refusal{"ArrowOfThreePoints",
                Set("/items/3/points"_json_pointer, json::array({{1, 1}, {2, 2}, {3, 3}})),
                "\"arrow\" item with 3 points"},
        Refusal{"PenWithoutPoints", Set("/items/4/points"_json_pointer, json::array()),
                "\"pen\" item with 0 points"},
        Refusal{"PointFarAway", Set("/items/0/points/0/0"_json_pointer, 1000000000),
                "out of range"},
        Refusal{"PointPastEveryNumber",
                Set("/items/0/points/0/0"_json_pointer, UINT64_MAX - 4), "out of range"},
        Refusal{"FractionalPoint", Set("/items/0/points/0/1"_json_pointer, 1.5),
                "not a whole number"},
        Refusal{"ColourPastByte", Set("/items/1/colour/2"_json_pointer, 256), "out of range"},
        Refusal{"TextNotText", Set("/items/6/text"_json_pointer, 5), "not a text"},
        Refusal{"RelativeProducedPath", Set("/produced/path"_json_pointer, "Captures/x.png"),
                "plain absolute path"},
        Refusal{"ProducedPathGoingUp",
                Set("/produced/path"_json_pointer, "/home/someone/../../etc/passwd"),
                "plain absolute path"},
        Refusal{"ProducedPathWithControlCharacter",
                Set("/produced/path"_json_pointer, std::string("/tmp/a\nb")),
                "plain absolute path"},
        Refusal{"ProducedPathWithNul",
                Set("/produced/path"_json_pointer, std::string("/tmp/a\0b", 8)),
                "plain absolute path"},
        Refusal{"HashNotHex", Set("/produced/sha256"_json_pointer, std::string(64, 'g')),
                "SHA-256"},
        Refusal{"NoTime", [](json& d) { d.erase("time"); return d.dump(); },
                "\"time\" is missing"}),
    testing::CaseName());

TEST(EditRecord, TheTimeKeptIsReadFromDocumentsThatAreOtherwiseDamaged) {
    json damaged = json::parse(EditRecordJson(Sample()));
    damaged.erase("items");
    // The time is read even when the rest of the document fails validation, while a time of the
    // wrong type, or text cut off before the object closes, gives no value.
    EXPECT_EQ(KeptAtOf(damaged.dump()), 1797530161);
    EXPECT_EQ(KeptAtOf("{\"time\": \"yesterday\"}"), std::nullopt);
    EXPECT_EQ(KeptAtOf("{\"time\": 17"), std::nullopt);
}

}  // namespace
}  // namespace quill
