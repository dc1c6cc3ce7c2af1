/*
 * Loads a form template by name, from a table built into the program when one matches the form's
 * JSON resource, and by parsing that JSON otherwise. RegisterDialogTemplate collects pointers to
 * the tables in one list that LoadDialogTemplate searches later, so a table has to be registered
 * before the load that should use it. The resource is read in both cases, because its bytes decide
 * whether a table still fits. Both ways fill the same DialogTemplate.
 */
#include "DialogTemplate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstring>

namespace {

std::vector<const CompiledDialog *> &compiledDialogs()
{
    // Being local, the list is constructed on the first call, so a registration made during static
    // initialisation finds it ready whatever order the source files are initialised in.
    static std::vector<const CompiledDialog *> dialogs;
    return dialogs;
}

const CompiledDialog *compiledFor(const std::string &name, const QByteArray &source)
{
    for (const CompiledDialog *dialog : compiledDialogs()) {
        // The hash is computed only once name and size agree. toHex gives lower-case digits, so a
        // sourceMd5 in capitals would never match and the JSON would be parsed instead.
        if (name == dialog->name && std::size_t(source.size()) == dialog->sourceSize &&
            QCryptographicHash::hash(source, QCryptographicHash::Md5).toHex() == dialog->sourceMd5)
            return dialog;
    }
    return nullptr;
}

DialogTemplate fromCompiled(const CompiledDialog &compiled)
{
    DialogTemplate dialog;
    dialog.caption = QString::fromUtf8(compiled.caption);
    dialog.font = QString::fromUtf8(compiled.font);
    dialog.rect = compiled.rect;
    dialog.items.reserve(compiled.count);
    for (std::size_t i = 0; i < compiled.count; ++i) {
        const CompiledDialogItem &item = compiled.items[i];
        dialog.items.push_back({
            .id = item.id,
            .kind = QString::fromUtf8(item.kind),
            .text = QString::fromUtf8(item.text),
            .rect = item.rect,
            .tabStop = item.tabStop,
            .centre = item.centre,
            .border = item.border,
        });
    }
    return dialog;
}

// A key that is absent or holds no whole number gives 0.
WRect rectOf(const QJsonObject &o)
{
    return {o.value(QLatin1String("x")).toInt(), o.value(QLatin1String("y")).toInt(),
            o.value(QLatin1String("width")).toInt(), o.value(QLatin1String("height")).toInt()};
}

} // namespace

std::optional<DialogTemplate> LoadDialogTemplate(const std::string &name)
{
    QFile file(QStringLiteral(":/dialogs/%1.json").arg(QString::fromStdString(name)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray source = file.readAll();
    if (const CompiledDialog *compiled = compiledFor(name, source))
        return fromCompiled(*compiled);
    const QJsonObject form = QJsonDocument::fromJson(source).object();
    // Text that is not valid JSON, or whose top level is an array, also ends up here as an empty
    // object.
    if (form.isEmpty())
        return std::nullopt;

    DialogTemplate dialog;
    dialog.caption = form.value(QLatin1String("caption")).toString();
    dialog.font = form.value(QLatin1String("font")).toString();
    dialog.rect = rectOf(form);
    const QJsonArray items = form.value(QLatin1String("items")).toArray();
    dialog.items.reserve(static_cast<std::size_t>(items.size()));
    for (const auto value : items) {
        const QJsonObject item = value.toObject();
        dialog.items.push_back({
            .id = item.value(QLatin1String("id")).toInt(),
            .kind = item.value(QLatin1String("class")).toString(),
            .text = item.value(QLatin1String("text")).toString(),
            .rect = rectOf(item),
            .tabStop = item.value(QLatin1String("tabstop")).toBool(),
            .centre = item.value(QLatin1String("centre")).toBool(),
            .border = item.value(QLatin1String("border")).toBool(),
        });
    }
    return dialog;
}

bool RegisterDialogTemplate(const CompiledDialog &dialog)
{
    auto &dialogs = compiledDialogs();
    // Tables with the same name but different MD5s are both kept, and compiledFor picks by
    // content.
    const bool known = std::any_of(dialogs.begin(), dialogs.end(), [&](const CompiledDialog *d) {
        return std::strcmp(d->name, dialog.name) == 0 && std::strcmp(d->sourceMd5, dialog.sourceMd5) == 0;
    });
    // Only the address is stored, and the result is true for a repeated table as well.
    if (!known)
        dialogs.push_back(&dialog);
    return true;
}
