#pragma once
// A folder of submissions read as a class: who the students are, which file of each one is
// graded, and every other entry with the reason it is left out.
//
// A student is a file at the top of the folder ("novak.vlm") or a folder ("novak/", its .vlm
// files also in up to three folders inside it); both of one name are the same student. A name with a
// resubmission number, "novak (2).vlm", belongs to the student without it. Of a student's
// files the latest is graded, by this order:
//   1. the higher resubmission number ("(2)" after none, "(10)" after "(9)"; none counts as 1);
//   2. between equal numbers, the later modification time;
//   3. between equal times, the name that comes later byte by byte.
// Names are the file system's bytes; a caller shows them as it sees fit.

#include <string>
#include <vector>

enum TLeftOutReason {
    lrEarlierSubmission, // another file of the same student is later
    lrNotAlgorithm,      // a file that is not named .vlm
    lrBrokenLink,        // a symbolic link that leads nowhere or in a loop
    lrFolderNamedVlm,    // a folder named like an algorithm file
    lrFifo,
    lrDevice,
    lrSocket,
    lrNotRegular, // anything else that is not a regular file
    lrEmptyFolder,
    lrTooDeep // a fourth folder inside a student's folder: not read
};

struct TSubmissionFile {
    std::string Path;          // as the caller can open it
    std::string Name;          // relative to the class folder ("novak (2).vlm", "novak/ukol.vlm")
    unsigned Resubmission = 1; // the number in "(N)" before the extension; 1 without one
    long long ModifiedNs = 0;  // modification time, nanoseconds since the epoch
};

struct TStudentWork {
    std::string Student;                // the name without resubmission number and extension
    std::vector<TSubmissionFile> Files; // oldest first by the order above; the last is graded
    const TSubmissionFile &Latest() const { return Files.back(); }
};

struct TLeftOut {
    std::string Name; // relative to the class folder; a folder's name ends with "/"
    TLeftOutReason Reason;
    std::string Student; // lrEarlierSubmission: whose submission it is
    std::string Graded;  // lrEarlierSubmission: the name of the one that is graded
};

struct TClassFolder {
    std::vector<TStudentWork> Students; // in byte order of their names
    std::vector<TLeftOut> LeftOut;      // in byte order of their names
};

// False when the folder cannot be read at all.
bool ReadClassFolder(const std::string &folder, TClassFolder &result);

// The resubmission number of a file name's stem ("novak (2)" gives 2 and "novak"); 1 and the
// stem itself when it carries none.
unsigned ResubmissionNumber(const std::string &stem, std::string &student);
