#pragma once

// The art styles a picture can be generated in. Each style has a name shown
// on its chip and recorded in the image history, and a description that goes
// into the prompt (always in English, whatever the user's language). A screen
// works on its own copy of the list; exactly one style of a list is selected.

#include <QString>

#include <cstddef>
#include <vector>

struct ImageStyle {
    QString name;
    QString description;
    bool isSelected = false;
};

// The twenty styles in their order, "Photo" selected. Built once per process
// (names in the user's language at that moment); callers take a copy.
const std::vector<ImageStyle>& imageStyles();

// Selects the style at index and deselects every other; an index outside the
// list changes nothing, so the selection stays as it was.
void selectStyle(std::vector<ImageStyle>& styles, std::size_t index);

// The position of the first selected style; 0 when none is (a list that
// always has one selected never needs that fallback).
std::size_t selectedStyleIndex(const std::vector<ImageStyle>& styles);

// The prompt sent for a description in a style:
// "Generate as " + description of the style + ": " + the trimmed text.
QString composePrompt(const ImageStyle& style, const QString& text);
