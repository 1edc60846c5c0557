#pragma once

#include "Platform/UI/ViewController.h"

namespace quillary {

struct SnippetEntity;

// The details of one snippet as the screens that push it see it: whatever screen shows them is
// configured with the snippet before it is pushed.
class SnippetDetailsScreen : public platform::ViewController
{
    Q_OBJECT
public:
    using platform::ViewController::ViewController;

    virtual void configure(const SnippetEntity &snippet) = 0;

    // The screen moved to another stack while it stayed on screen (the columns collapsed): it
    // gets a will-appear of its own so it can refresh what it shows.
    void willAppearAgain() { viewWillAppear(false); }
};

} // namespace quillary
