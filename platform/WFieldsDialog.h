// WFieldsDialog: a modal dialog of the program's own in which the user fills
// in a few text fields (QDialog): each field a caption, a text box and,
// beside the box, the reason its text is refused, which the owner's check
// gives as the user types. OK is offered only while no field is refused.
// A window closing while it runs ends it as if cancelled (see ModalRun.h).
#pragma once

#include "WWindow.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class WFieldsDialog : public WObject {
public:
    // The reason field `field`'s text is refused, or empty when it is fine.
    using Check = std::function<std::string(std::size_t field, const std::string &text)>;

    void SetOwner(WWindow *owner) { m_owner = owner; }
    // A field with its name property (its reason is `name` + "Reason"), its
    // caption and its first text.
    void AddField(std::string_view name, std::string_view caption, std::string_view text);

    // Shows the dialog until the user answers; true with the fields' texts
    // on OK, false on Cancel.
    bool Ask(std::string_view caption, const Check &check, std::vector<std::string> &texts);

private:
    struct Field {
        std::string name, caption, text;
    };
    WWindow *m_owner = nullptr;
    std::vector<Field> m_fields;
};
