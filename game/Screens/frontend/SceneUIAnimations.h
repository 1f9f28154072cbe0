#pragma once

#include <initializer_list>

namespace tw {

// A front scene's UI animations as it enters: the listed ones and every one
// a widget of the given forms names stay or are loaded, all others are
// released. The forms' own are added because the data set numbers its UI
// animations as it likes: a screen must never lose a widget's picture.
void keepSceneUIAnimations(std::initializer_list<int> ids, std::initializer_list<int> forms);

}  // namespace tw
