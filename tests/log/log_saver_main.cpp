// Test helper: saves a log of N rows to the given path again and again, each save with a
// new generation number in every row's comment, until it is killed.
#include <string>

#include "log/report_list.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::string path = argv[1];
    const int rows = std::stoi(argv[2]);
    quill::ReportList list{{"Date", "Filename", "Comment", "URL"}, {}};
    for (long generation = 0;; ++generation) {
        list.rows.assign(static_cast<size_t>(rows),
                         {"3/5/2024 2:07:09 PM", "/home/user/Pictures/shot.png",
                          "generation " + std::to_string(generation), "http://127.0.0.1/i.png"});
        quill::ListViewSaveXml(list, path);
    }
}
