// WWindow: a W object that stands for one toolkit widget. Adds the name
// property (the widget's objectName), the name assistive technology reads,
// fonts and colours as W values, showing, and binding to an item of a dialog
// built from a template. The widget itself belongs to its parent widget; the
// W object only refers to it, so deleting either first is safe.
#pragma once

#include "WFont.h"
#include "WObject.h"
#include "WString.h"

#include <string>
#include <string_view>

class QWidget;
class SignalConnections;

class WWindow : public WObject {
public:
    WWindow();
    ~WWindow() override;

    // The widget, or null when there is none (not bound yet, or destroyed).
    QWidget *GetWidget() const;
    bool IsWindow() const { return GetWidget() != nullptr; }

    void SetName(std::string_view name);
    std::string GetName() const;
    // What a screen reader announces for the control; the name property is
    // for the program, this one for the user.
    void SetAccessibleName(std::string_view name);
    // The note shown when the pointer rests on the control.
    void SetToolTip(const WString &text);
    WString GetToolTip() const;
    void SetFont(const WFont &font);
    void SetBackColor(const WColor &color);
    void SetForeColor(const WColor &color);
    void Show();
    // A disabled control shows greyed and takes no input.
    void SetEnabled(bool enabled);
    bool IsEnabled() const;
    // Shows the window, brings it to the front and gives it the focus.
    void Activate();
    // Whether Tab stops at the control. A control that is none still takes
    // the focus when clicked. Of a group of option buttons that are stops,
    // Tab stops at one, the selected one where there is one; the arrow keys
    // move within the group.
    void SetTabStop(bool stop);

    // Takes over the widget the template made for item `id` of `dialog`.
    // Fails when there is no such item or it is of another kind.
    bool Bind(const WWindow *dialog, int id);
    // The widget of this window's item `id`, or null; a window built from
    // a template has items, a control has none.
    virtual QWidget *FindItem(int id) const;

protected:
    // Whether a template item's widget is the kind this class wraps.
    virtual bool Accepts(QWidget *widget) const = 0;
    // Called once the widget is taken over; wires its signals to W events.
    virtual void Attached() {}
    void Attach(QWidget *widget);
    // Drops the widget's signal connections; the widget itself stays.
    void Detach();
    // Forgets the widget altogether (it is being destroyed).
    void Release();
    // The W object's connections to its widget, dropped on detach.
    SignalConnections &WidgetConnections();

private:
    // Puts the colours asked for into the widget's palette, readable.
    void ApplyColours();
    struct Private;
    Private *d;
};
