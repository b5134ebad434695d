// One pass over the folder collects the candidates of each student and what is left out;
// then each student's files are put in resubmission order and all but the last are left out,
// each naming the one graded instead.

#include "vlm_ClassFolder.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

#include "vlm_Encoding.h"

namespace {

namespace fs = std::filesystem;

// Compared with the iterator's depth, 0 for entries right in the student's folder:
// "novak/a/b/c/x.vlm" is read, while the folder "novak/a/b/c/d/" is left out as too deep.
constexpr int DeepestLevel = 3; // folders inside a student's folder that are read

bool IsAlgorithmName(const fs::path &path) {
    return LowerCase1250(path.extension().string()) == ".vlm";
}

// What kind of thing an entry that is not a regular file is.
TLeftOutReason NotAFileReason(const fs::path &path) {
    std::error_code ec;
    // The entry itself, not followed, tells a link apart; status follows it and sets ec when the
    // target is missing or unreachable, which marks the link broken.
    const fs::file_status own = fs::symlink_status(path, ec);
    const fs::file_status target = fs::status(path, ec);
    if (fs::is_symlink(own) && (ec || !fs::exists(target)))
        return lrBrokenLink;
    if (fs::is_directory(target))
        return lrFolderNamedVlm;
    if (fs::is_fifo(target))
        return lrFifo;
    if (fs::is_character_file(target) || fs::is_block_file(target))
        return lrDevice;
    if (fs::is_socket(target))
        return lrSocket;
    return lrNotRegular;
}

long long ModifiedNs(const fs::path &path) {
    std::error_code ec;
    const auto time = fs::last_write_time(path, ec);
    // A time that cannot be read counts as 0, so that file sorts first among files of equal
    // resubmission number.
    return ec ? 0 : static_cast<long long>(time.time_since_epoch().count());
}

class TCollector {
public:
    explicit TCollector(TClassFolder &result) : Result(result) {}

    // A top-level entry, or one inside the student's folder `student` (else empty).
    void Entry(const fs::directory_entry &entry, const std::string &name, const std::string &student) {
        const fs::path &path = entry.path();
        std::error_code ec;
        if (IsAlgorithmName(path)) {
            // A .vlm name that does not lead to a regular file is left out with the kind of thing
            // it is, not taken as a candidate.
            if (!entry.is_regular_file(ec)) {
                Result.LeftOut.push_back({name, NotAFileReason(path), "", ""});
                return;
            }
            std::string base;
            TSubmissionFile file{path.string(), name, ResubmissionNumber(path.stem().string(), base),
                                 ModifiedNs(path)};
            // Grouped by the student folder's name inside one, else by the stem without its
            // number, so "novak (2).vlm" and every file in "novak/" share one group.
            Candidates[student.empty() ? base : student].push_back(std::move(file));
        } else {
            Result.LeftOut.push_back({name, lrNotAlgorithm, "", ""});
        }
    }

    void StudentFolder(const fs::path &folder, const std::string &student) {
        std::error_code ec;
        bool any = false;
        for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec),
             end;
             !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            const std::string name = student + "/" + fs::relative(it->path(), folder, typeError).string();
            // Folders are not candidates themselves; a link to a folder is not followed by the
            // iterator and falls through to Entry.
            if (it->is_directory(typeError) && !it->is_symlink(typeError)) {
                if (it.depth() >= DeepestLevel) {
                    it.disable_recursion_pending();
                    Result.LeftOut.push_back({name + "/", lrTooDeep, "", ""});
                    // Counted as content, so a folder holding only too-deep folders is not also
                    // reported empty.
                    any = true;
                }
                continue;
            }
            any = true;
            Entry(*it, name, student);
        }
        if (!any)
            Result.LeftOut.push_back({student + "/", lrEmptyFolder, "", ""});
    }

    void Finish() {
        for (auto &[student, files] : Candidates) {
            // Ascending, so the graded file ends up last: "novak.vlm" (1) sorts before "novak
            // (2).vlm" (2) whatever their times.
            std::sort(files.begin(), files.end(), [](const TSubmissionFile &a, const TSubmissionFile &b) {
                return std::tie(a.Resubmission, a.ModifiedNs, a.Name) <
                       std::tie(b.Resubmission, b.ModifiedNs, b.Name);
            });
            // Every file but the last is left out, naming the last as the graded one; each group
            // holds at least one file.
            for (size_t i = 0; i + 1 < files.size(); ++i)
                Result.LeftOut.push_back({files[i].Name, lrEarlierSubmission, student, files.back().Name});
            Result.Students.push_back({student, std::move(files)});
        }
        std::sort(Result.LeftOut.begin(), Result.LeftOut.end(),
                  [](const TLeftOut &a, const TLeftOut &b) { return a.Name < b.Name; });
    }

private:
    TClassFolder &Result;
    std::map<std::string, std::vector<TSubmissionFile>> Candidates;
};

} // namespace

unsigned ResubmissionNumber(const std::string &stem, std::string &student) {
    student = stem;
    if (stem.size() < 3 || stem.back() != ')')
        return 1;
    const size_t open = stem.rfind('(');
    if (open == std::string::npos || open + 2 >= stem.size())
        return 1;
    unsigned number = 0;
    for (size_t i = open + 1; i + 1 < stem.size(); ++i) {
        const char c = stem[i];
        // Any non-digit gives 1 and the whole stem; testing number before multiplying keeps it at
        // most 1000009, far from unsigned overflow.
        if (c < '0' || c > '9' || number > 100000)
            return 1;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    std::string base = stem.substr(0, open);
    // Blanks before the bracket are dropped: "novak (12)" gives "novak" and 12.
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    // "(2).vlm" alone names no student: the whole stem does.
    if (base.empty())
        return 1;
    student = base;
    return number;
}

bool ReadClassFolder(const std::string &folder, TClassFolder &result) {
    result = {};
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return false;
    TCollector collector(result);
    for (const fs::directory_entry &entry : it) {
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        // Only real folders not named .vlm are students; a .vlm-named folder or a link goes to
        // Entry to be left out or taken as a file.
        if (!IsAlgorithmName(entry.path()) && entry.is_directory(typeError) && !entry.is_symlink(typeError))
            collector.StudentFolder(entry.path(), name);
        else
            collector.Entry(entry, name, "");
    }
    // Grouping needs every candidate first, since a top-level file and a folder of one name merge
    // into one student.
    collector.Finish();
    return true;
}
