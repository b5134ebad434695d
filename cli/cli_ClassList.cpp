#include "cli_ClassList.h"

#include <algorithm>

#include "cli_Text.h"
#include "vlm_ClassFolder.h"

namespace {

std::string LeftOutReason(const TLeftOut &left) {
    switch (left.Reason) {
    case lrEarlierSubmission:
        return "an earlier submission of " + DisplayName(left.Student) +
               "; graded: " + DisplayName(left.Graded);
    case lrNotAlgorithm:
        return "not an algorithm file (.vlm)";
    case lrBrokenLink:
        return "a symbolic link that leads nowhere (or in a loop)";
    case lrFolderNamedVlm:
        return "a folder, not an algorithm file";
    case lrFifo:
        return "a FIFO, not an algorithm file";
    case lrDevice:
        return "a device, not an algorithm file";
    case lrSocket:
        return "a socket, not an algorithm file";
    case lrNotRegular:
        return "not a regular file";
    case lrEmptyFolder:
        return "a folder without files";
    case lrTooDeep:
        return "a folder deeper than three folders inside a student's folder";
    }
    return "";
}

} // namespace

bool ListClass(const std::string &folder, TGrading &grading) {
    TClassFolder students;
    if (!ReadClassFolder(folder, students))
        return false;
    for (const TStudentWork &work : students.Students) {
        TSubmission s;
        s.Name = DisplayName(work.Latest().Name);
        s.Path = work.Latest().Path;
        s.Student = DisplayName(work.Student);
        for (size_t i = 0; i + 1 < work.Files.size(); ++i)
            s.Earlier.push_back(DisplayName(work.Files[i].Name));
        grading.Submissions.push_back(std::move(s));
    }
    for (const TLeftOut &left : students.LeftOut)
        grading.NotGraded.push_back({DisplayName(left.Name), LeftOutReason(left)});
    std::sort(grading.Submissions.begin(), grading.Submissions.end(),
              [](const TSubmission &a, const TSubmission &b) { return CzechLess(a.Name, b.Name); });
    std::sort(grading.NotGraded.begin(), grading.NotGraded.end(),
              [](const TNotGraded &a, const TNotGraded &b) { return CzechLess(a.Name, b.Name); });
    return true;
}
