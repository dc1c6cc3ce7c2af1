/*
 * Turns a form's JSON resource into a DialogTemplate, reading each member with a fallback, so a
 * missing or mistyped key gives 0, false or an empty string; only a resource that cannot be opened
 * or an empty top-level object gives no template.
 */
#include "DialogTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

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
    const QJsonObject form = QJsonDocument::fromJson(file.readAll()).object();
    // Text that does not parse, or whose top level is an array, ends here too, as object() then
    // yields an empty object.
    if (form.isEmpty())
        return std::nullopt;

    DialogTemplate dialog;
    dialog.caption = form.value(QLatin1String("caption")).toString();
    dialog.font = form.value(QLatin1String("font")).toString();
    dialog.rect = rectOf(form);
    const QJsonArray items = form.value(QLatin1String("items")).toArray();
    dialog.items.reserve(static_cast<std::size_t>(items.size()));
    // An entry that is no object still becomes an item, with id 0 and an empty kind, for which
    // MakeItemWidget returns null.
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
