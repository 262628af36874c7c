#pragma once

// LatexFractions: "\frac{a}{b}" rewritten as a readable division.
//
// A fraction whose two parts hold no braces becomes "(a/b)". A fraction whose
// parts hold balanced braces (a root, a superscript group, an inner fraction
// already rewritten) becomes "a / b", each part trimmed and in parentheses
// unless it is a plain term (letters, digits and ".") or already one
// parenthesised group: "\frac{-b \pm \sqrt{x}}{2a}" gives
// "(-b \pm \sqrt{x}) / 2a". The commands inside the parts are left for the
// later steps of the clean-up.

#include <QString>

namespace LatexFractions {

// Each pass rewrites the innermost fractions (those whose parts hold no other
// "\frac{"), so nested fractions come out innermost first. Passes run until one
// changes nothing, at most maxPasses in all: fractions nested deeper stay as
// written from the outside in.
QString rewritten(const QString& text, int maxPasses);

} // namespace LatexFractions
