// Cost of reading crafted outside input, at sizes growing 4-fold: a one-line service answer
// with many children, a removal page full of "amp;", a log value full of tags, log lines
// that open many nodes, a hand-over payload of many paths or many messages, an options
// file of many sections. Each should grow linearly: the fitted complexity is printed as
// "BigO", and the time per element ("ns/item" via items_per_second) stays flat.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/hand_over_request.h"
#include "log/report_list.h"
#include "platform/hand_over_protocol.h"
#include "settings/ini_file_store.h"
#include "support/line_xml_document.h"
#include "support/text_search.h"

namespace {

// N for the complexity fit is the element count range(0), and the items processed make
// items_per_second a rate per element.
void Finish(benchmark::State& state) {
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OneLineAnswerWithManyChildren(benchmark::State& state) {
    // All range(0) children and the closing original element sit on one line. For example, 1024
    // children give 8,192 bytes of "<a>x</a>" plus the fixed start and end.
    std::string line = "<upload><links>";
    for (int64_t i = 0; i < state.range(0); ++i) {
        line += "<a>x</a>";
    }
    line += "<original>L</original></links></upload>";
    for (auto _ : state) {
        // A new document in each iteration, so no parse state carries over.
        quill::LineXmlDocument xml;
        xml.AssignTS({line});
        xml.SetMainNode("links", quill::XmlRewrite::OneChildPerLine, false, true);
        xml.LoadNode(1);
        // The item looked up comes after every repeated child.
        benchmark::DoNotOptimize(xml.GetItem("original"));
    }
    Finish(state);
}

void BM_RemovalPageFullOfAmp(benchmark::State& state) {
    std::string page = "http://h/delete/x?from=imageshack&";
    for (int64_t i = 0; i < state.range(0); ++i) {
        page += "amp;";
    }
    for (auto _ : state) {
        // Works on a fresh copy in each iteration, so every run starts from the full input
        // whatever the call does to its argument.
        std::string s = page;
        quill::RemoveAllText(s, "amp;", true);
        benchmark::DoNotOptimize(s);
    }
    Finish(state);
}

void BM_LogValueFullOfTags(benchmark::State& state) {
    std::string value;
    // range(0) "<url>" tags of five characters each, back to back.
    for (int64_t i = 0; i < state.range(0); ++i) {
        value += "<url>";
    }
    const std::vector<std::string> columns = {"Date", "Filename", "Comment", "URL"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(quill::EscapeListValue(value, columns));
    }
    Finish(state);
}

void BM_LogLinesOpeningManyNodes(benchmark::State& state) {
    // range(0) opening lines followed, after the resize, by as many closing lines, so 1024 gives
    // 2,048 lines nested 1,024 deep.
    std::vector<std::string> lines(static_cast<size_t>(state.range(0)), "<LVItem>");
    lines.resize(lines.size() * 2, "</LVItem>");
    for (auto _ : state) {
        quill::LineXmlDocument xml;
        xml.AssignTS(lines);
        benchmark::DoNotOptimize(xml.SetMainNode("LVItem", quill::XmlRewrite::AsIs, false, true));
    }
    Finish(state);
}

void BM_HandOverPayloadOfManyPaths(benchmark::State& state) {
    std::u16string payload;
    for (int64_t i = 0; i < state.range(0); ++i) {
        // Each quoted path is 11 UTF-16 units, including the trailing space.
        payload += u"\"/p/a.png\" ";
    }
    // The callback answers false for every path.
    auto noFile = [](const std::string&) { return false; };
    for (auto _ : state) {
        benchmark::DoNotOptimize(quill::ParseHandOverPayload(payload, noFile));
    }
    Finish(state);
}

void BM_HandOverManyMessagesInOnePiece(benchmark::State& state) {
    std::string bytes;
    for (int64_t i = 0; i < state.range(0); ++i) {
        // range(0) identical encoded messages are concatenated once, before the loop.
        bytes += quill::EncodeHandOverMessage({quill::HandOverKind::BringForward, 1, ""});
    }
    for (auto _ : state) {
        quill::HandOverDecoder decoder;
        // The whole stream goes in with one Feed call, and Next is called until it returns
        // something other than Message.
        decoder.Feed(bytes);
        quill::HandOverMessage m;
        while (decoder.Next(m) == quill::HandOverDecoder::Status::Message) {
        }
    }
    Finish(state);
}

void BM_OptionsFileOfManySections(benchmark::State& state) {
    const std::string path =
        std::filesystem::temp_directory_path().string() + "/quill-parser-bench.ini";
    {
        std::ofstream out(path);
        for (int64_t i = 0; i < state.range(0); ++i) {
            // Each section is named from its index and holds one v=1 line.
            out << "[S" << i << "]\nv=1\n";
        }
    }
    for (auto _ : state) {
        // Each iteration builds a store from the file; the section and key read are not among
        // those written.
        quill::IniFileStore store(path);
        benchmark::DoNotOptimize(store.Read("QuilletUploader", "ComboBox1_ItemIndex"));
    }
    std::filesystem::remove(path);
    Finish(state);
}

// Sizes grow fourfold: 1,024, 4,096, 16,384 and 65,536. Complexity() with no argument lets the
// library pick the best-fitting curve. The macro leaves out the final semicolon, which each use
// supplies.
#define QUILL_GROWING(bench)      \
    BENCHMARK(bench)              \
        ->RangeMultiplier(4)      \
        ->Range(1 << 10, 1 << 16) \
        ->Complexity()            \
        ->Unit(benchmark::kMillisecond)

QUILL_GROWING(BM_OneLineAnswerWithManyChildren);
QUILL_GROWING(BM_RemovalPageFullOfAmp);
QUILL_GROWING(BM_LogValueFullOfTags);
QUILL_GROWING(BM_LogLinesOpeningManyNodes);
QUILL_GROWING(BM_HandOverPayloadOfManyPaths);
QUILL_GROWING(BM_HandOverManyMessagesInOnePiece);
QUILL_GROWING(BM_OptionsFileOfManySections);

}  // namespace

BENCHMARK_MAIN();
