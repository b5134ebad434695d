// The prepared form against the literal path, case by case: each program below meets one
// of the places where a prepared expression must fall back to the literal path (for the
// pass, or for one evaluation with the literal text rebuilt), or one of the quirks of the
// literal evaluator the prepared form must keep. Both engines run it, and every event
// (writes, variables, elements, errors, the reason a pass ends) must be the same.

#include <gtest/gtest.h>

#include "algorithm_harness.h"

namespace {

// One engine's run of one case, kept as values so the two engines' runs can be compared after both
// have finished.
struct TRun {
    // The recorder's event lines in the order they came, compared whole between the engines, with
    // order included.
    std::vector<std::string> Trace;
    // The text of the pass's last failure as the algorithm reports it; it is compared as text, so
    // both engines must give the same wording and not just fail in the same place.
    std::string Failure;
};

// Who listens to the changes: with nobody, the prepared run takes its direct ways (a plain
// result straight into its variable), which a listener turns off.
enum TListeners : unsigned char { lsChanges, lsNoChanges };

// `emptyReads` leaves every read value as it is: a variable read so holds the empty value.
TRun RunWith(TEngine engine, const std::string &body, bool emptyReads, TListeners listeners = lsChanges) {
    // A fresh algorithm and recorder for each call, so nothing prepared or stored in one run
    // reaches the next.
    TAlgorithm a;
    TRecorder r;
    // Set the same way for both engines, so the traces being compared are built under one setting.
    r.TraceBefore = false;
    // Attaching installs the recorder's handlers. The listeners are cleared only after this,
    // because clearing them earlier would leave Attach to put them back.
    r.Attach(a);
    // With lsNoChanges the value, element and before-command handlers are removed, while OnWrite
    // and the other handlers stay. The quiet run therefore still reports writes and the end of the
    // pass, but no "var " or "elem " lines.
    if (listeners == lsNoChanges) {
        a.OnVarValueChange = nullptr;
        a.OnVarArrayChange = nullptr;
        a.OnBeforeDoCommand = nullptr;
    }
    if (emptyReads)
        a.OnReadValue = [&r](TAlgorithm &, const std::string &name, Value &) {
            // The read is logged and its value is left untouched, so the variable named in čti
            // gets the empty value. Only the two cases with EmptyReads set use this.
            r.Add("read " + Escaped(name));
        };
    // The engine is the only setting that differs between the two runs being compared.
    a.Engine = engine;
    // A fixed seed gives both engines the same sequence of random draws. The cases that print
    // random, or build a text from it, depend on this to compare equal.
    a.SeedRandom(7);
    // The body becomes the only line between začátek and konec, so every case is one block on the
    // program's second line.
    a.Algoritmus = SourceLines("začátek\n" + body + "\nkonec");
    // An EXPECT rather than an ASSERT, so a run that does not reach its end still returns its
    // trace and failure for the comparisons that follow.
    EXPECT_TRUE(RunToEnd(a));
    // The trace is copied out under the same mutex the recorder's handlers take.
    std::lock_guard lock(r.Mutex);
    return {r.Trace, a.LastFailure()};
}

// Each case is a small program aimed at one place where the prepared form must give the literal
// result. Its trace, its failure and its quiet trace must all match the literal engine's.
TEST(PreparedForm, EveryFallbackGivesTheLiteralResult) {
    // Why names the case in a failure message and Body is the program text; neither is used for
    // anything else.
    struct TCase {
        const char *Why;
        const char *Body;
        // Only the cases whose body reads with čti set this, so that the read leaves the empty
        // value behind.
        bool EmptyReads = false;
    };
    // Many cases run loops of four rounds or more, so the later rounds go through the kept command
    // and the in-place forms rather than the first evaluation. Values that change partway through
    // (a text, a scalar of an array's name, a non-whole coordinate) then test the point where the
    // prepared form must leave that way.
    const TCase cases[] = {
        {"a minus before a positive variable joins its number", "x := 5; napiš(- x ^ 2, 2 - - x)"},
        {"a minus before a negative variable is an operator short of operands", "x := -5; napiš(- x)"},
        {"a plus before a variable is dropped", "x := 5; napiš(+ x * 2)"},
        {"a sign before a text or a truth value", "t := 'a'; b := true; napiš(- t); napiš(- b)"},
        {"a sign before a function or random", "x := 1; napiš(- sin(x), - random, + cos(x))"},
        {"an empty value substitutes as nothing", "čti(x); napiš(x + 1); napiš(3 x)", true},
        {"an expression that becomes empty", "čti(x); napiš(x)", true},
        {"two operands side by side", "x := 3; y := -5; napiš(x y); napiš(y x)"},
        {"a leftover operand", "x := 3; napiš(x 5)"},
        {"a character the evaluator ignores", "x := 3; napiš(x @ 4)"},
        {"a bracket without its partner", "x := 3; y := (x + 1; napiš(y)"},
        {"too few operands", "x := 3; napiš(x *)"},
        {"a literal that does not convert", "x := 3; napiš(1.2.3 + x)"},
        {"an assignment inside coordinates", "x := 1; a[1] := 1; napiš(a[x := 1])"},
        {"reals re-enter with 15 digits", "x := 1 / 3; napiš(x * 3 = 1, 1 / 3 * 3 = 1, x)"},
        {"truth values count as -1 and 0", "b := true; napiš(b + 1, b * b)"},
        {"texts with apostrophes and number-looking characters",
         "t := chr(39); u := 'a5'; napiš(t + t, u[2] + 1, u[2] * 2)"},
        {"nested elements and an element beside an undefined one",
         "a[1] := 2; a[2] := 7; napiš(a[a[1] - 1] + a[a[1]])"},
        {"every substitution before any operator", "napiš(1 / 0 + y)"},
        {"a division by zero after the substitutions", "y := 1; napiš(y / 0 + y)"},
        {"a scalar made later turns name[i] into character access",
         "a[1] := 5; pro i od 1 do 2 opakuj začátek napiš(a[1]); a := 'xyz'; konec"},
        {"coordinates that are not whole", "a[2] := 1; x := 2.5; napiš(a[x])"},
        {"a function whose argument fails", "napiš(sin(1 / 0) + 1)"},
        {"long whole numbers as text", "x := 1000000 * 1000000 * 1000; napiš(x, x + 1)"},
        {"a text that looks like a number is stored as one", "t := '12'; napiš(t + 1, t + 'a')"},
        {"loop bounds are rounded", "pro i od 1.5 do 3.5 opakuj napiš(i)"},
        // The plain-operand program hands every failure and every mixed kind to the general rules.
        {"plain operands: overflow and division by a variable zero",
         "x := 1E300; y := 0; napiš(x * 2); napiš(x * x + y); napiš(y - 1 / y)"},
        {"plain operands: truth values from relations",
         "x := 3; y := 4; napiš(not (x < y) and (x = 3) or (y <> 4), x <= y, x >= y, not not (x > y))"},
        {"plain operands: a truth meeting a number", "x := 3; napiš((x < 4) = 1, (x < 4) + x, x and true)"},
        {"plain operands: a negative variable after a sign in a longer program",
         "x := -2; y := 1; napiš(y - - x)"},
        {"plain operands: deeper than the small stack",
         "x := 1; napiš(x * (x * (x * (x * (x * (x * (x * (x * (x * (x * (x * (x * (x * (x * (x * (x * (x * "
         "(x * (x)))))))))))))))))))"},
        {"plain operands: whole division, remainder and powers, integers meeting reals",
         "x := 7; y := 2; napiš(x mod y, x div y, x ^ y, (x + y) mod 7 = 0, -x div y, x / y mod 1, 2 ^ 0.5 * "
         "x)"},
        {"plain operands: a failing whole division or power",
         "x := 7; y := 0; napiš(x ^ 2); napiš(y ^ -1); napiš(x mod y)"},
        {"plain operands: integer overflow goes on in reals",
         "x := 3037000500; y := 9223372036854775807 div 1; napiš(x * x, (x * x) div 1, y div 1 + 1)"},
        {"coordinates of a variable and a whole offset, up to the edges of 32 bits",
         "a[2147483647] := 1; a[-2147483648] := 2; a[3] := 3; j := 2147483646; napiš(a[j + 1], a[1 + j]); "
         "j := -2147483647; napiš(a[j - 1]); j := 6 / 3; napiš(a[j + 1], a[j - -1]); j := 2147483647; "
         "napiš(a[j + 1])"},
        {"a whole real and a negative zero as the variable of a coordinate",
         "a[1] := 'one'; a[3] := 'three'; j := 2.0 + 0; napiš(a[j + 1], a[j - 1]); j := 0 * -1; napiš(a[j + "
         "1], j)"},
        {"a table's element by two plain coordinates, then one never set",
         "m[1, 2] := 5; i := 1; j := 2; napiš(m[i, j], m[j - 1, i + 1], m[i, j] * 2); napiš(m[j, i])"},
        {"plain operands: elements and a real that is not whole",
         "a[1] := 0.1; a[2] := 3; j := 1; napiš(a[j] * a[j + 1], a[j] < a[j + 1], a[j + 1] / a[j])"},
        // Read straight from the stores: each of these must leave the direct way.
        {"direct reads: an element missing, then set, in a loop's condition",
         "j := 1; pro k od 1 do 3 opakuj začátek jestliže a[j] > 0 pak napiš(k); a[j] := k; konec"},
        {"direct reads: a text element and a number-looking text element",
         "a[1] := 7; a[2] := 1; pro j od 1 do 2 opakuj začátek napiš(a[j] + 1, a[j + 1] + 1, a[j + 1] > 5); "
         "a[1] := 'x'; a[2] := '7'; a[3] := 1.5; konec"},
        // A command is kept from its second run on, and its forms are read in place from their
        // second evaluation: these run in loops of four rounds or more.
        {"direct reads: an element missing after three present ones",
         "a[1] := 1; a[2] := 2; a[3] := 3; pro k od 1 do 5 opakuj začátek napiš(a[k] * 2); konec"},
        {"direct reads: a sign before a variable and an element, positive and negative",
         "a[1] := 4; x := 5; pro k od 1 do 4 opakuj začátek napiš(2 - - a[1], - x ^ 2, 2 - - x, 1 + - a[1]); "
         "napiš(- a[1]); jestliže k = 3 pak začátek a[1] := -4; x := -5; konec; konec"},
        {"direct reads: a text element and a number-looking text element",
         "a[1] := 7; a[2] := 1; i := 1; pro j od 1 do 4 opakuj začátek napiš(a[i] + 1, a[i + 1] + 1, a[i + "
         "1] > 5); "
         "jestliže j = 3 pak začátek a[1] := 'x'; a[2] := '7'; konec; konec"},
        {"direct reads: a scalar of the array's name made inside the loop",
         "a[1] := 5; pro i od 1 do 4 opakuj začátek x := a[1] + 1; napiš(x); jestliže i = 3 pak a := '12'; "
         "konec"},
        {"direct reads: an element far outside the filled range",
         "a[1] := 1; a[100000000] := 2; pro k od 1 do 4 opakuj začátek j := 1 + (k mod 2) * 99999999; "
         "napiš(a[j] + a[1]); konec"},
        {"direct assignment: an integer overflowing into a real",
         "x := 9223372036854775806 div 1; pro i od 1 do 4 opakuj x := x + 1; napiš(x)"},
        {"direct assignment: a variable that holds a text, then a number",
         "s := 'ab'; pro i od 1 do 4 opakuj začátek s := s + i * 2; napiš(s); jestliže i = 2 pak s := 1; "
         "konec"},
        {"direct assignment: a real that re-enters by its 15 digits",
         "x := 1 / 3; pro i od 1 do 4 opakuj začátek x := x * 3; napiš(x, x = 1); x := x / 3 + 1 / 3; konec"},
        {"direct conditions: a truth variable, a number as a condition, and a failing one",
         "b := 1 < 2; x := 1; dokud b opakuj začátek x := x + 1; b := x < 5; napiš(x); konec; "
         "pro k od 1 do 4 opakuj začátek jestliže x - k pak napiš(k); jestliže 1 / (x - 4 - k) > 0 pak "
         "napiš(k); konec"},
        {"direct whole division and remainder: signs, reals that are not whole, beyond 2^53",
         "x := 7; pro k od 1 do 3 opakuj začátek napiš(x mod 3, x div 3, x mod -3, x div -3, 0 - x mod 3, "
         "x mod 2.5, x div 2.5, x * 9007199254740993 mod 10, 1 / x mod 1); x := 0.5 - x; konec"},
        {"character access in a loop: a text, a number, past the end, a character written",
         "t := 'abc'; x := 405; pro i od 1 do 4 opakuj začátek napiš(t[i mod 3 + 1] + x[i mod 3 + 1]); "
         "jestliže i = 2 pak t[1] := 'z'; jestliže i = 3 pak t := 'q'; konec"},
        {"two operands without the program's loop: a power, a constant first, a divisor turning zero",
         "y := 3; pro i od 1 do 5 opakuj začátek x := y ^ 2; z := 10 - y; b := 2 < y; napiš(x, z, b); "
         "w := i / y; napiš(w); y := y - 1; konec"},
        {"chains of operators: a whole division inside, a relation last, a failing step midway",
         "y := 7; pro i od 1 do 5 opakuj začátek x := y div 2 * 3 mod 4; b := y - 1 = i + 0; "
         "napiš(x, b, (i + y) mod 7 = 0); napiš(i * 2 / (y - 3) ^ 2); y := y - 1; konec"},
        {"two chains joined by one operator: truths, numbers, a text operand, a division by zero",
         "x := 3; y := 1; pro i od 1 do 5 opakuj začátek b := (x <= i) and (y = 1); c := (x + i) * (i - 2); "
         "d := (i > x) or (x = 2); napiš(b, ' ', c, ' ', d, ' ', (x - 1) + (y = i)); jestliže i = 3 pak y := "
         "'q'; "
         "konec; "
         "pro i od 1 do 5 opakuj napiš((x * 2) / (i - 4))"},
        {"element assignments straight from the stores: numbers, constants, outliers, a coordinate turning "
         "non-whole, a scalar of the array's name made inside the loop",
         "pro i od 1 do 6 opakuj začátek a[i] := i * 2; b[i + 1] := 7; a[i * 100000000] := i; konec; "
         "napiš(a[3], b[4], a[600000000]); x := 1; pro i od 1 do 6 opakuj začátek c[x] := i; napiš(c[x]); "
         "x := x + 1; jestliže i = 4 pak x := 2.5; konec; napiš(x)"},
        {"element assignments in place: a truth, a number over a truth, over a text, into an empty slot",
         "a[3] := 'x'; a[1] := 5; a[7] := 'y'; pro i od 1 do 6 opakuj začátek a[i] := i > 2; napiš(a[i]); "
         "a[i] := i * 2; konec; napiš(a[1], a[2], a[3], a[4], a[6], a[7]); a[6] := 1; pro i od 1 do 3 opakuj "
         "a[5] := a[5 + i mod 2] + i; napiš(a[5])"},
        {"element assignments straight from the stores until a scalar of the name appears",
         "s[1] := 1; pro i od 1 do 6 opakuj začátek s[i] := i; jestliže i = 3 pak s := 'abcdef'; konec; "
         "napiš(s)"},
        {"a for bound changed inside the loop",
         "n := 3; pro i od 1 do n opakuj začátek n := n - 1; napiš(i, n); konec"},
        {"a for counter changed inside the loop, and its value after the loop",
         "pro i od 1 do 6 opakuj začátek napiš(i); jestliže i = 2 pak i := 4; konec; napiš(i); "
         "pro i od 1 do 3 opakuj jestliže i = 2 pak i := 'x'; napiš(i)"},
        // Elements read through the flat program's nodes: each of these must leave that way.
        {"element reads in place until a scalar of the array's name appears, then characters",
         "pro i od 1 do 6 opakuj a[i] := i * 3; pro i od 1 do 6 opakuj začátek b := a[i]; napiš(a[i], b); "
         "jestliže i = 3 pak a := 'abcdef'; konec"},
        {"element reads whose coordinate variable holds a whole real, then a real that is not whole",
         "pro i od 1 do 5 opakuj a[i] := i * 1.5; j := 1; pro k od 1 do 4 opakuj začátek "
         "napiš(a[j] * 2, ' ', a[j + 1] - a[j]); j := j * 4 / 2; jestliže k = 3 pak j := 1.5; konec"},
        {"element reads whose coordinate variable lies beyond 32 bits while the sum does not, then a sum "
         "beyond",
         "a[1] := 4; a[2] := 5; j := 2147483648; pro k od 1 do 2 opakuj začátek napiš(a[j - 2147483647] + "
         "1); "
         "j := j + 1; konec; j := 1; pro k od 1 do 2 opakuj začátek napiš(a[j + 1] * 2); j := j + "
         "2147483646; "
         "konec"},
        {"element reads of an outlier, then past the filled range",
         "a[1] := 1; a[2] := 2; a[1000000000] := 7; j := 2; pro k od 1 do 3 opakuj začátek "
         "x := a[j] + 1; napiš(x); jestliže k = 1 pak j := 1000000000 jinak j := 3; konec"},
        {"element reads of a real that re-enters with 15 digits, a truth and a text",
         "pro i od 1 do 5 opakuj a[i] := i / 3; a[1] := true; a[5] := 'x'; j := 1; pro k od 1 do 5 opakuj "
         "začátek napiš(a[j] * 3 = j, ' ', a[j] + 0); j := j + 1; konec"},
        {"element reads with a sign before them, in a program that is no chain",
         "a[1] := 2; a[2] := -3; pro j od 1 do 2 opakuj začátek x := 1 - - a[j] * a[j]; napiš(x); "
         "napiš((a[j] > 0) = true, ' ', a[1] + j * a[j]); konec"},
        {"table elements read and set without a list: coordinates by expressions, reals of 15 digits, a "
         "sign, a truth",
         "n := 3; pro i od 1 do n opakuj pro j od 1 do n opakuj m[i, j] := i / 3 + j; m[3, 3] := true; "
         "pro i od 1 do n opakuj pro j od 1 do n opakuj napiš(m[i, n + 1 - j] * 3 = i + 3 * (n + 1 - j), ' "
         "', "
         "1 - - m[j, i])"},
        {"table elements until a scalar of the name appears",
         "pro i od 1 do 3 opakuj pro j od 1 do 3 opakuj m[i, j] := i * j; s := 0; pro i od 1 do 3 opakuj "
         "pro j od 1 do 3 opakuj začátek m[j, i] := s; s := s + m[i, j]; jestliže s > 20 pak m := 'abc'; "
         "konec; napiš(s)"},
        {"table elements holding texts, then one missing",
         "t := 'ab'; pro i od 1 do 4 opakuj začátek m[i, 1] := i; m[i, 2] := t; konec; napiš(m[3, 2]); "
         "pro i od 2 do 7 opakuj napiš(m[i - 1, 1] + m[2, 1])"},
        {"compiled loop bodies: branches met late, an else taken once, nested loops, writes, an error on a "
         "later turn",
         "pro i od 1 do 6 opakuj začátek jestliže i mod 3 = 0 pak začátek x := i; napiš(x); konec jinak "
         "jestliže i = 5 pak y := i * 2 jinak y := 0; k := 0; dokud k < i opakuj k := k + 2; "
         "pro j od 1 do 2 opakuj a[j] := i + j; napiš(i, y, k, a[2]); konec; "
         "pro i od 1 do 5 opakuj začátek jestliže i > 2 pak x := 10 / (4 - i); napiš(x); konec"},
        {"compiled loop bodies: a counter and a bound changed in a nested loop, a scalar of an array's name "
         "made on a later turn",
         "n := 4; pro i od 1 do 3 opakuj začátek pro j od 1 do n opakuj začátek s[j] := i * j; "
         "jestliže j = 2 pak n := n - 1; jestliže i = 3 pak j := j + 1; konec; napiš(i, n, j, s[2]); "
         "jestliže i = 2 pak s := 'abcd'; konec; napiš(s)"},
        {"compiled loop bodies: branches kept on later turns compile the body again, an error in such a "
         "branch",
         "a := 0; b := 0; c := 0; pro i od 1 do 12 opakuj začátek jestliže i > 4 pak jestliže i mod 2 = 0 "
         "pak "
         "a := a + 10 / (10 - i) jinak b := b + i jinak c := c + 1; napiš(a, ' ', b, ' ', c); konec"},
        // Texts grown in place: each of these must leave that way.
        {"text sums in place: prepended and appended characters, the variable twice, its own character",
         "t := 'abc'; r := ''; u := 'x'; pro i od 1 do 4 opakuj začátek r := t[i mod 3 + 1] + r; u := u + t; "
         "t := t + t[1]; napiš(r, ' ', u, ' ', t); konec; pro i od 1 do 3 opakuj začátek u := u + u; "
         "t := t[2] + t; konec; napiš(u, ' ', t)"},
        {"text sums in place: a result that looks like a number is stored as one",
         "t := '5a'; r := ''; pro i od 1 do 4 opakuj začátek r := t[1] + r; napiš(r + 1); konec; "
         "u := ''; v := '7'; pro i od 1 do 3 opakuj začátek u := u + v; napiš(u * 2); konec; "
         "t := 'a5'; pro i od 1 do 4 opakuj začátek u := '-'; u := u + t[2]; napiš(u + 1); konec"},
        {"text sums in place: a number operand, a character past the end, an empty sum",
         "t := 'ab'; x := 5; e := ''; pro i od 1 do 3 opakuj začátek t := t + x; e := e + e; "
         "napiš(t, e); konec; r := ''; pro i od 1 do 3 opakuj r := t[i * 3] + r; napiš(r)"},
        {"a text plus a call in place: a digit to an empty text and to a text, an apostrophe, a number "
         "from the call, a text that begins like a number",
         "e := ''; t := 'a'; n := 'b'; d := '.x'; pro i od 1 do 3 opakuj začátek e := e + chr(48 + i); "
         "t := t + chr(48 + i); t := t + chr(39); n := n + length(t); d := d + chr(48 + i); "
         "napiš(e, ' ', t, ' ', n, ' ', d); konec"},
        {"a text plus a call in place: random in the argument is drawn once, by both ways",
         "r := 'x'; pro i od 1 do 4 opakuj začátek r := r + chr(97 + (random * 26) div 1); "
         "r := r + length(random); napiš(r); konec"},
        {"tables set in place: reals, numbers and truths over texts, the least coordinates, the table grown",
         "pro i od 1 do 30 opakuj pro j od -2 do 2 opakuj m[i, j] := i * j / 4; m[3, 1] := 'x'; "
         "m[3, 2] := 'y'; pro i od 1 do 2 opakuj začátek m[3, i] := 5 + i; m[4, i] := i > 1; konec; "
         "k := -2147483647 - 1; m[k, k] := 7; m[k, k] := m[k, k] + 1; m[k, 0] := 2; s := 0; "
         "pro i od 1 do 30 opakuj pro j od -2 do 2 opakuj s := s + m[i, j]; "
         "napiš(s, ' ', m[3, 1], ' ', m[4, 1], m[4, 2], ' ', m[k, k], ' ', m[k, 0], ' ', m[k, k] + m[1, 1])"},
        {"elements filled upwards in place: past the vector's room, an outlier that moves in, a text "
         "replaced",
         "a[3000] := 'x'; a[5000000] := 'far'; pro i od 1 do 3000 opakuj a[i] := i / 2; "
         "pro i od 3001 do 5000 opakuj a[i] := i > 4000; s := 0; pro i od 1 do 3000 opakuj s := s + a[i]; "
         "napiš(s, ' ', a[3000], ' ', a[4000], a[4001], ' ', a[5000000])"},
        {"a text plus a call in place: a call that fails after turns that grew the text",
         "t := 'a'; pro i od 1 do 3 opakuj začátek t := t + chr(96 + 6 / (3 - i)); napiš(t); konec"},
    };
    // Each case runs three times: literal, prepared with listeners, and prepared with none. The
    // literal run is the reference for the other two.
    for (const TCase &c : cases) {
        // The literal run gives the expected events; nothing here checks its values on their own.
        const TRun literal = RunWith(enLiteral, c.Body, c.EmptyReads);
        const TRun prepared = RunWith(enPrepared, c.Body, c.EmptyReads);
        // Both the reason and the program are printed on a mismatch, since the vector diff alone
        // does not say which case failed.
        EXPECT_EQ(prepared.Trace, literal.Trace) << c.Why << "\n" << c.Body;
        EXPECT_EQ(prepared.Failure, literal.Failure) << c.Why << "\n" << c.Body;
        // If both traces held only the two status events, they would be equal without proving
        // anything about the case.
        EXPECT_GT(literal.Trace.size(), 2u) << c.Why; // more than the two status events
        // Without listeners the writes, errors and the end must still be the literal ones.
        const TRun quiet = RunWith(enPrepared, c.Body, c.EmptyReads, lsNoChanges);
        // The literal trace with its "var " and "elem " lines removed: the writes, reads and end
        // events that the quiet run must still report, in the same order.
        std::vector<std::string> unheard;
        // rfind with a start position of 0 only matches at the front, so this is a starts-with
        // test for each prefix.
        for (const std::string &line : literal.Trace)
            if (line.rfind("var ", 0) != 0 && line.rfind("elem ", 0) != 0)
                unheard.push_back(line);
        // Equality here also checks that the prepared engine's direct ways neither add events nor
        // change their order when nobody listens.
        EXPECT_EQ(quiet.Trace, unheard) << c.Why << " (nobody listening)\n" << c.Body;
        // A failure must be the same with or without listeners, because the direct ways taken
        // without listeners must still stop at the same error.
        EXPECT_EQ(quiet.Failure, literal.Failure) << c.Why << " (nobody listening)\n" << c.Body;
    }
}

// A form is prepared once per pass and kept: a second pass over another text at the same
// positions must not meet the first pass's forms.
TEST(PreparedForm, FormsLiveForOnePass) {
    // One algorithm runs two passes over different sources, so anything it keeps between passes
    // would show in the second result.
    TAlgorithm a;
    TRecorder r;
    r.TraceBefore = false;
    r.Attach(a);
    // The expression "x + 1" sits at the same line and column as "x * 5" in the next source, so a
    // form looked up by position would match.
    a.Algoritmus = SourceLines("začátek\nx := 1; napiš(x + 1)\nkonec");
    ASSERT_TRUE(RunToEnd(a));
    // Only the operator changes. A form kept from the first pass would print 2 here instead of 5.
    a.Algoritmus = SourceLines("začátek\nx := 1; napiš(x * 5)\nkonec");
    ASSERT_TRUE(RunToEnd(a));
    // The output is read under the recorder's mutex, the one its handlers take.
    std::lock_guard lock(r.Mutex);
    // The output keeps both passes' writes in order: 1 + 1 from the first pass, then 1 * 5 from
    // the second.
    EXPECT_EQ(r.Output, (std::vector<std::string>{"2", "5"}));
}

} // namespace
