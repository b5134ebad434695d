#include "cli_ClassTexts.h"

namespace {

const char *const Texts[ctClassTextCount][2] = {
    {"Similar submissions", "Podobná odevzdání"},
    {"Pairs whose programs are alike once names, literals, comments, layout and the vocabulary "
     "are set aside, from a score of %1 %. A hint to look closer, not a proof: the shared "
     "fragments are lit side by side.",
     "Dvojice, jejichž programy si jsou podobné, i když pomineme názvy, hodnoty, komentáře, "
     "rozvržení a slovník; od podobnosti %1 %. Jen upozornění, ne důkaz: společné úseky jsou "
     "vyznačeny vedle sebe."},
    {"No pair reaches %1 %.", "Žádná dvojice nedosahuje %1 %."},
    {"Similarity", "Podobnost"},
    {"Submission", "Odevzdání"},
    {"Alike to", "Podobné s"},
    {"Shared tokens", "Společných symbolů"},
    {"Fragments", "Úseků"},
    {"Lines of the same colour and number hold the same fragment.",
     "Řádky stejné barvy a čísla obsahují týž úsek."},
    {"The first %1 of the %2 pairs are shown side by side.", "Vedle sebe je ukázáno prvních %1 z %2 dvojic."},
    {"%1 pairs reach the score; the highest %2 are listed.",
     "Podobnosti dosahuje %1 dvojic; uvedeno je %2 nejpodobnějších."},
    {"Feedback", "Hodnocení"},
    {"Task", "Úloha"},
    {"Graded file", "Hodnocený soubor"},
    {"Earlier files, not graded", "Dřívější soubory, nehodnocené"},
    {"Score", "Body"},
    {"Case", "Případ"},
    {"Points", "Body"},
    {"Result", "Výsledek"},
    {"hidden case: only its result is shown", "skrytý případ: ukazuje se jen výsledek"},
    {"Input", "Vstup"},
    {"Expected", "Očekáváno"},
    {"Your output", "Tvůj výstup"},
    {"Why", "Proč"},
    {"does not compile", "nelze přeložit"},
    {"(no input)", "(bez vstupu)"},
    {"(nothing written)", "(nic nevypsáno)"},
    {"%1 of %2 points (%3 %)", "%1 z %2 bodů (%3 %)"},
};

const char *const CzechVerdicts[] = {"prošel", "chybný výstup",     "časový limit", "čeká na vstup",
                                     "chyba",  "skončil předčasně", "spadl",        "příliš mnoho výstupu"};

} // namespace

std::string ClassText(TClassText text, TReportLanguage language) {
    return Texts[text][language == rlCzech ? 1 : 0];
}

std::string VerdictIn(TCaseVerdict verdict, TReportLanguage language) {
    return language == rlCzech ? CzechVerdicts[verdict] : VerdictText(verdict);
}

std::string Filled(std::string text, const std::string &a, const std::string &b, const std::string &c) {
    const std::string values[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const std::string mark = "%" + std::to_string(i + 1);
        const size_t at = text.find(mark);
        if (at != std::string::npos)
            text.replace(at, mark.size(), values[i]);
    }
    return text;
}
