#pragma once

#include "journal/Enregistrements.h"

#include <initializer_list>

// How a word was left (journal::Issue), as the journal's statements name it in the column
// issue: each list is spelled here once, for the writer and the notebook's questions alike,
// and checked against the enumeration at compile time. Literals, so that they join the
// statements' text where it is written.

// Assessed: Rosette, Trophee, AvecErreurs.
#define ISSUES_EVALUEES "(2, 3, 4)"
// Assessed perfect: Rosette, Trophee.
#define ISSUES_PARFAITES "(2, 3)"
#define ISSUE_TROPHEE "3"

namespace journal::issuesSql {

// The numbers of a list as written, in order, are the issues given.
constexpr bool enonce(const char *liste, std::initializer_list<Issue> issues)
{
    auto attendue = issues.begin();
    for (const char *c = liste; *c; ++c) {
        if (*c < '0' || *c > '9')
            continue;
        if (attendue == issues.end() || *c - '0' != int(*attendue))
            return false;
        ++attendue;
    }
    return attendue == issues.end();
}

static_assert(enonce(ISSUES_EVALUEES, {Issue::Rosette, Issue::Trophee, Issue::AvecErreurs}));
static_assert(enonce(ISSUES_PARFAITES, {Issue::Rosette, Issue::Trophee}));
static_assert(enonce(ISSUE_TROPHEE, {Issue::Trophee}));

} // namespace journal::issuesSql
