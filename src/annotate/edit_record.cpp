/*
 * Turns an EditRecord into document.json and back, with nlohmann::json. Writing builds one object
 * holding the format tag, the version, the time, the produced file, the picture size, the crop and
 * the items. Reading parses the text, checks the tag and the version, then reads each field
 * through small helpers that throw a Corrupt QuillError naming the first fault found. The shape
 * table gives each shape its name in the file and its allowed number of points, and serves both
 * ways. KeptAtOf reads only the time, with none of these checks, so expiry can still date a
 * document that ParseEditRecord refuses.
 */
#include "annotate/edit_record.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "annotate/text_backing.h"
#include "support/bitmap.h"
#include "support/errors.h"
#include "support/hex.h"

namespace quill {

namespace {

using nlohmann::json;

// CheckKind refuses any document whose "format" differs from this as Unsupported rather than
// Corrupt.
constexpr const char* kFormat = "quill-uploader-edit";
// Items may reach past the picture's edges, never this far.
constexpr int64_t kFarthestPoint = 4 * int64_t{kMaxPictureSide};
constexpr int64_t kWidestStroke = 10000;
constexpr int64_t kLargestFont = 10000;
// Counted in bytes of the UTF-8 text, not in characters: 1 << 20 is 1,048,576 bytes.
constexpr size_t kLongestText = size_t{1} << 20;
constexpr size_t kLongestPath = 4096;

// Each shape's name in the file and how many points it has.
struct ShapeRule {
    Annotation::Shape shape;
    const char* name;
    size_t fewestPoints;
    size_t mostPoints;
};
// The upper point count for the freehand shapes, 1 << 24 or 16,777,216.
constexpr size_t kAnyNumber = size_t{1} << 24;
// Both RuleOf and ShapeNamed scan this table, so its order does not matter. A shape missing from
// it can be neither written nor read.
constexpr std::array<ShapeRule, 11> kShapes = {{
    {Annotation::Shape::Rectangle, "rectangle", 2, 2},
    {Annotation::Shape::Ellipse, "ellipse", 2, 2},
    {Annotation::Shape::Line, "line", 2, 2},
    {Annotation::Shape::Arrow, "arrow", 2, 2},
    {Annotation::Shape::Pen, "pen", 1, kAnyNumber},
    {Annotation::Shape::Highlighter, "highlighter", 1, kAnyNumber},
    {Annotation::Shape::Text, "text", 1, 1},
    {Annotation::Shape::Redact, "redact", 2, 2},
    {Annotation::Shape::RedactBrush, "redactBrush", 1, kAnyNumber},
    {Annotation::Shape::Pixelate, "pixelate", 2, 2},
    {Annotation::Shape::Blur, "blur", 2, 2},
}};

// Used when writing, for the name, and when reading, for the point counts.
const ShapeRule& RuleOf(Annotation::Shape shape) {
    const auto* rule = std::find_if(kShapes.begin(), kShapes.end(),
                                    [shape](const ShapeRule& r) { return r.shape == shape; });
    // A plain QuillError, not Corrupt: it comes from an item in memory, not from a file.
    if (rule == kShapes.end()) {
        throw QuillError("an item of a shape the edit format does not know");
    }
    return *rule;
}

// Marked noreturn so that callers such as ShapeNamed may end on a call to it without a return.
[[noreturn]] void Damaged(const std::string& why) {
    throw QuillError("damaged: " + why, ErrorKind::Corrupt);
}

const json& Field(const json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end()) {
        Damaged(std::string("\"") + name + "\" is missing");
    }
    return *found;
}

// is_number_integer holds for signed and unsigned JSON integers alike. An unsigned value above
// INT64_MAX reads back from get<int64_t> as a negative number: 18446744073709551615 reads as -1,
// which would pass a range such as the points' range. The unsigned-and-negative test refuses it
// instead.
int64_t Number(const json& value, const char* what, int64_t lowest, int64_t highest) {
    if (!value.is_number_integer()) {
        Damaged(std::string(what) + " is not a whole number");
    }
    const auto number = value.get<int64_t>();
    if (number < lowest || number > highest || (value.is_number_unsigned() && number < 0)) {
        Damaged(std::string(what) + " is out of range");
    }
    return number;
}

// The field's own name is used in the message, so a fault reads as, for example, width is out of
// range.
int NumberField(const json& object, const char* name, int64_t lowest, int64_t highest) {
    return static_cast<int>(Number(Field(object, name), name, lowest, highest));
}

// Returns a reference into the JSON value. The limit is in bytes, tested before any caller copies
// the text.
const std::string& TextOf(const json& value, const char* what, size_t longest) {
    if (!value.is_string()) {
        Damaged(std::string(what) + " is not a text");
    }
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > longest) {
        Damaged(std::string(what) + " is too long");
    }
    return text;
}

const json& ObjectField(const json& object, const char* name) {
    const json& value = Field(object, name);
    if (!value.is_object()) {
        Damaged(std::string("\"") + name + "\" is not an object");
    }
    return value;
}

const json& ArrayOf(const json& value, const char* what) {
    if (!value.is_array()) {
        Damaged(std::string(what) + " is not a list");
    }
    return value;
}

// An absolute path without "." or ".." parts or control characters: a name, never a way
// somewhere else.
bool PlainAbsolutePath(const std::string& path) {
    // Only absolute paths qualify, so an empty or relative path is refused at once.
    if (path.empty() || path.front() != '/') {
        return false;
    }
    // Refuses bytes below 0x20 and DEL. Bytes of multibyte UTF-8 sequences are 0x80 and above, so
    // they pass.
    if (std::any_of(path.begin(), path.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        return false;
    }
    // Walks each part between slashes. Because the loop runs while start <= size, the last part,
    // even an empty one after a trailing slash, is checked too. For "/a/../b": part "a" (1..2),
    // then ".." (3..5), and the path is refused. Empty parts, as in "//", pass.
    size_t start = 1;
    while (start <= path.size()) {
        // find returns npos past the last slash, and min turns it into the end of the path.
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part(path.data() + start, end - start);
        if (part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Every field is written for every shape. Points go out as [x, y] pairs and the colour as [r, g,
// b, a].
json ItemJson(const Annotation& item) {
    json points = json::array();
    for (const Point& p : item.points) {
        points.push_back({p.x, p.y});
    }
    return {{"shape", RuleOf(item.shape).name},
            {"points", std::move(points)},
            {"colour", {item.colour.r, item.colour.g, item.colour.b, item.colour.a}},
            {"width", item.width},
            {"filled", item.filled},
            {"fontSize", item.fontSize},
            {"text", item.text},
            {"backing", BackingName(item.backing)}};
}

// The name is limited to 64 bytes before it is compared with the table.
Annotation::Shape ShapeNamed(const json& value) {
    const std::string& name = TextOf(value, "a shape", 64);
    for (const ShapeRule& rule : kShapes) {
        if (name == rule.name) {
            return rule.shape;
        }
    }
    Damaged("an item of the unknown shape \"" + name + "\"");
}

std::vector<Point> PointsOf(const json& value, const ShapeRule& rule) {
    const json& list = ArrayOf(value, "an item's points");
    // The count is tested against the shape's range before any point is read: a "line" with 3
    // points, or a "pen" with none, is refused.
    if (list.size() < rule.fewestPoints || list.size() > rule.mostPoints) {
        Damaged(std::string("a \"") + rule.name + "\" item with " + std::to_string(list.size()) +
                " points");
    }
    std::vector<Point> points;
    points.reserve(list.size());
    for (const json& pair : list) {
        if (!pair.is_array() || pair.size() != 2) {
            Damaged("a point is not two numbers");
        }
        // Each coordinate is limited to plus or minus kFarthestPoint before it is narrowed to int.
        points.push_back(
            {static_cast<int>(Number(pair[0], "a point", -kFarthestPoint, kFarthestPoint)),
             static_cast<int>(Number(pair[1], "a point", -kFarthestPoint, kFarthestPoint))});
    }
    return points;
}

Rgba ColourOf(const json& value) {
    const json& list = ArrayOf(value, "an item's colour");
    if (list.size() != 4) {
        Damaged("a colour is not four numbers");
    }
    // Each channel is limited to 0..255, so the cast to uint8_t keeps its value.
    auto channel = [&](size_t i) {
        return static_cast<uint8_t>(Number(list[i], "a colour", 0, 255));
    };
    return {channel(0), channel(1), channel(2), channel(3)};
}

// The fields after shape, points and colour may be left out: they take an item's defaults.
Annotation ItemOf(const json& value) {
    if (!value.is_object()) {
        Damaged("an item is not an object");
    }
    // The item starts from Annotation's defaults, and only the fields present overwrite them. The
    // shape is read first because its rule decides how many points are allowed.
    Annotation item;
    item.shape = ShapeNamed(Field(value, "shape"));
    item.points = PointsOf(Field(value, "points"), RuleOf(item.shape));
    item.colour = ColourOf(Field(value, "colour"));
    if (value.contains("width")) {
        item.width = NumberField(value, "width", 0, kWidestStroke);
    }
    if (value.contains("filled")) {
        // contains was just checked, so this reads an existing key.
        const json& filled = value["filled"];
        if (!filled.is_boolean()) {
            Damaged("\"filled\" is not true or false");
        }
        item.filled = filled.get<bool>();
    }
    if (value.contains("fontSize")) {
        item.fontSize = NumberField(value, "fontSize", 0, kLargestFont);
    }
    if (value.contains("text")) {
        item.text = TextOf(value["text"], "an item's text", kLongestText);
    }
    // BackingNamed gives nothing for a name it does not know, and such a name is refused, not
    // ignored.
    if (value.contains("backing")) {
        const std::optional<TextBacking> backing =
            BackingNamed(TextOf(value["backing"], "a text's backing", 16));
        if (!backing) {
            Damaged("an unknown text backing");
        }
        item.backing = *backing;
    }
    return item;
}

json ParseObject(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value rather than throwing. A valid
    // array or number is refused too, since only an object is a document.
    json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        throw QuillError("not a kept edit (not a JSON object)", ErrorKind::Corrupt);
    }
    return document;
}

void CheckKind(const json& document) {
    const auto format = document.find("format");
    // The format is checked first, so a foreign file is called Unsupported before its version is
    // looked at.
    if (format == document.end() || !format->is_string() || *format != kFormat) {
        throw QuillError("not a kept edit of this program", ErrorKind::Unsupported);
    }
    const auto version = document.find("version");
    // A version that is missing, not an integer or below 1 is damage. One above the supported
    // version is Unsupported and names the number, as in document version 2 when
    // kEditRecordVersion is 1.
    if (version == document.end() || !version->is_number_integer() || *version < 1) {
        Damaged("\"version\" is missing or not a version");
    }
    if (*version > kEditRecordVersion) {
        throw QuillError(
            "made by a newer version of the program (document version " + version->dump() + ")",
            ErrorKind::Unsupported);
    }
}

}  // namespace

std::string EditRecordJson(const EditRecord& record) {
    json items = json::array();
    for (const Annotation& item : record.state.items) {
        items.push_back(ItemJson(item));
    }
    const Rect& crop = record.state.crop;
    // nlohmann::json keeps object keys sorted, so the file lists them alphabetically, not in this
    // order.
    const json document = {
        {"format", kFormat},
        {"version", kEditRecordVersion},
        {"time", record.keptAt},
        {"produced", {{"path", record.producedPath}, {"sha256", record.producedSha256}}},
        {"picture", {{"width", record.picture.width}, {"height", record.picture.height}}},
        {"crop", {{"x", crop.x}, {"y", crop.y}, {"width", crop.width}, {"height", crop.height}}},
        {"items", std::move(items)},
    };
    // dump(-1) writes one compact line. The replace handler swaps invalid UTF-8 for U+FFFD instead
    // of throwing, and the trailing newline ends the file.
    return document.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

EditRecord ParseEditRecord(std::string_view text) {
    const json document = ParseObject(text);
    CheckKind(document);
    EditRecord record;
    // The time may be any non-negative int64.
    record.keptAt = Number(Field(document, "time"), "\"time\"", 0, INT64_MAX);

    const json& produced = ObjectField(document, "produced");
    record.producedPath = TextOf(Field(produced, "path"), "the produced path", kLongestPath);
    // The length is checked by TextOf first, and only then the shape of the path.
    if (!PlainAbsolutePath(record.producedPath)) {
        Damaged("the produced path is not a plain absolute path");
    }
    record.producedSha256 = TextOf(Field(produced, "sha256"), "the produced hash", 64);
    // TextOf already refuses more than 64 bytes. This refuses shorter hashes and anything
    // IsLowerHex rejects.
    if (record.producedSha256.size() != 64 || !IsLowerHex(record.producedSha256)) {
        Damaged("the produced hash is not a SHA-256 in hexadecimal");
    }

    const json& picture = ObjectField(document, "picture");
    // Each side must be at least 1 and at most kMaxPictureSide.
    record.picture = {NumberField(picture, "width", 1, kMaxPictureSide),
                      NumberField(picture, "height", 1, kMaxPictureSide)};

    const json& crop = ObjectField(document, "crop");
    // The crop's width and height must be at least 1, so no empty crop is read from a file.
    const Rect cut{NumberField(crop, "x", 0, kMaxPictureSide),
                   NumberField(crop, "y", 0, kMaxPictureSide),
                   NumberField(crop, "width", 1, kMaxPictureSide),
                   NumberField(crop, "height", 1, kMaxPictureSide)};
    // For an 800 by 600 picture, a crop at x 700 with width 200 ends at 900 and is refused.
    if (!Rect{0, 0, record.picture.width, record.picture.height}.Contains(cut)) {
        Damaged("the crop reaches outside the picture");
    }
    record.state.crop = cut;

    // Items are read in file order, which is the order they were written in.
    for (const json& item : ArrayOf(Field(document, "items"), "\"items\"")) {
        record.state.items.push_back(ItemOf(item));
    }
    return record;
}

std::optional<int64_t> KeptAtOf(std::string_view text) {
    // Parse failure gives a discarded value, which is not an object, so malformed text ends in
    // nothing, not an exception.
    const json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (!document.is_object()) {
        return std::nullopt;
    }
    const auto time = document.find("time");
    // The value's range is not checked here, unlike in ParseEditRecord.
    if (time == document.end() || !time->is_number_integer()) {
        return std::nullopt;
    }
    return time->get<int64_t>();
}

}  // namespace quill
