// SPDX-License-Identifier: GPL-3.0-or-later
// Control arrays: controls of one kind addressed by index from 0, with one
// handler for them all that receives the element's index.
#pragma once

#include "vocabulary.h"

#include <QObject>
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace toolkit {

// Controls of one kind addressed by index from 0, one handler for them all.
template <class Control> class ControlArray {
public:
    void add(Control *control) { controls_.push_back(control); }
    // The element at `index`. An index out of range cannot happen; should it,
    // it is reported and answered with no control, since an exception must
    // not cross Qt's event loop.
    Control *operator()(int index) const
    {
        if (index >= 0 && index < size())
            return controls_[std::size_t(index)];
        qCritical("forms: a control array of %d has no element %d", size(), index);
        return nullptr;
    }
    int size() const { return int(controls_.size()); }
    int indexOf(const Control *control) const
    {
        const auto found = std::find(controls_.begin(), controls_.end(), control);
        return found == controls_.end() ? -1 : int(found - controls_.begin());
    }
    auto begin() const { return controls_.begin(); }
    auto end() const { return controls_.end(); }

    // Connects `signal` of every element to `handler(index)`.
    template <class Signal, class Handler>
    void on(Signal signal, QObject *context, Handler handler) const
    {
        for (int i = 0; i < size(); ++i)
            QObject::connect(controls_[std::size_t(i)], signal, context,
                             [handler, i] { handler(tirvalo::Int16(i)); });
    }

private:
    std::vector<Control *> controls_;
};

} // namespace toolkit
