/*
 * Checks and writes output files with POSIX calls. Paths are compared by file identity or by
 * resolved spelling. Writability is probed by making a real temporary file beside the target.
 * CheckOutputs compares each output with every input and each earlier output, then probes it.
 * WriteFileAtomically writes through a temporary file made by mkstemp, fsync and rename; the
 * temporary sits in the target's folder, so the rename stays within one file system.
 */
#include "cli_Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The folder part, canonical, and the file's name: what a file will be once written.
fs::path Resolved(const std::string &name) {
    std::error_code ec;
    fs::path path(name);
    fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
    // When the path cannot be resolved, its lexical form is compared instead.
    return ec ? fs::absolute(path).lexically_normal() : canonical;
}

std::string TemporaryBeside(const std::string &fileName) {
    const fs::path target(fileName);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // mkstemp replaces the six X's with a unique suffix.
    return (folder / (".velmora-XXXXXX")).string();
}

} // namespace

bool SamePath(const std::string &a, const std::string &b) {
    std::error_code ec;
    // equivalent holds only when both files exist; an output not yet written falls through to
    // comparing resolved paths.
    if (fs::equivalent(a, b, ec) && !ec)
        return true;
    return Resolved(a) == Resolved(b);
}

std::string WritableProblem(const std::string &fileName) {
    std::error_code ec;
    const fs::file_status status = fs::status(fileName, ec);
    // A missing file has no status and goes on to the probe.
    if (fs::is_directory(status))
        return "is a folder";
    if (fs::exists(status) && !fs::is_regular_file(status))
        return "is not a regular file";
    std::string temporary = TemporaryBeside(fileName);
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        // A missing folder gets its own message; any other failure gets errno's text.
        const fs::path parent = fs::path(fileName).parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec))
            return "the folder " + parent.string() + " does not exist";
        return std::strerror(errno);
    }
    close(fd);
    unlink(temporary.c_str());
    return "";
}

bool CheckOutputs(const std::vector<std::string> &outputs, const std::vector<std::string> &inputs) {
    for (size_t i = 0; i < outputs.size(); ++i) {
        const std::string &out = outputs[i];
        for (const std::string &in : inputs)
            if (SamePath(out, in)) {
                std::fprintf(stderr, "%s: would overwrite the input %s; choose another file\n", out.c_str(),
                             in.c_str());
                return false;
            }
        // Compared only with earlier outputs, so each pair is checked once and the later name is
        // reported.
        for (size_t j = 0; j < i; ++j)
            if (SamePath(out, outputs[j])) {
                std::fprintf(stderr, "%s: named for two outputs; give each its own file\n", out.c_str());
                return false;
            }
        const std::string problem = WritableProblem(out);
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: cannot write the file: %s\n", out.c_str(), problem.c_str());
            return false;
        }
    }
    return true;
}

bool WriteFileAtomically(const std::string &fileName, const std::string &bytes) {
    std::string temporary = TemporaryBeside(fileName);
    const int fd = mkstemp(temporary.data());
    bool ok = fd >= 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin.
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    // Readable like any file the user creates.
    const mode_t mask = umask(0);
    umask(mask);
    if (ok)
        ok = fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
    if (fd >= 0 && close(fd) != 0)
        ok = false;
    if (ok)
        ok = rename(temporary.c_str(), fileName.c_str()) == 0;
    if (!ok) {
        // errno is saved first, since unlink may change it.
        const int error = errno;
        if (fd >= 0)
            unlink(temporary.c_str());
        std::fprintf(stderr, "%s: cannot write the file: %s\n", fileName.c_str(), std::strerror(error));
    }
    return ok;
}
