/*
 * Exempts four verbs from the autosave.
 */
#include "plugin/autosave.h"

bool VerbMaySaveChange(Verb verb) {
    switch (verb) {
        case Verb::kNone:
        case Verb::kAbout:
        case Verb::kCdromOpen:
        case Verb::kRc: return false;
        // A verb not listed above counts as a change.
        default: return true;
    }
}
