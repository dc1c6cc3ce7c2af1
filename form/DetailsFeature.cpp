/*
 * Keeps at most one details window and ties it to the form's boxes. Show fetches the sources,
 * opens the window, then connects source_Change to their events, so each change reaches Refresh.
 * Close disconnects through the same m_sources, which must therefore stay unchanged in between.
 */
#include "DetailsFeature.h"

#include <new>

DetailsFeature::DetailsFeature(WModelessDialog &form, From from) : m_form(form), m_from(std::move(from)) {}

DetailsFeature::~DetailsFeature() { Close(); }

void DetailsFeature::AddKey()
{
    // Disconnecting first keeps a repeated call from connecting the handler twice.
    m_key.ActivateEvent.Disconnect(this, &DetailsFeature::key_Activate);
    m_key.ActivateEvent.Connect(this, &DetailsFeature::key_Activate);
    m_key.Create(&m_form, "Ctrl+D");
}

bool DetailsFeature::key_Activate(WObject *, WEventData *)
{
    Show();
    return false;
}

// Null also when m_window still holds an object whose window is gone.
BarrelDetailsWindow *DetailsFeature::Window() const
{
    return m_window && m_window->IsWindow() ? m_window.get() : nullptr;
}

void DetailsFeature::ForEachSource(const std::function<void(WEvent &)> &f)
{
    for (WTextBox *box : m_sources.boxes)
        if (box)
            f(box->ChangeEvent);
    if (m_sources.fluted)
        f(m_sources.fluted->ClickEvent);
}

void DetailsFeature::Show()
{
    if (!m_form.IsWindow())
        return;
    if (BarrelDetailsWindow *open = Window()) {
        open->Activate();
        return;
    }
    // Such a leftover object still has its handlers connected, so they come off before m_sources
    // is replaced.
    Close();
    m_sources = m_from.sources();
    m_window.reset(new (std::nothrow) BarrelDetailsWindow(m_sources));
    if (!m_window || !m_window->Open(&m_form, m_from.metric())) {
        // Nothing is connected yet, so there is nothing to disconnect.
        m_window.reset();
        m_sources = {};
        return;
    }
    ForEachSource([this](WEvent &event) { event.Connect(this, &DetailsFeature::source_Change); });
    if (m_from.opened)
        m_from.opened(*m_window);
}

void DetailsFeature::Close()
{
    if (!m_window)
        return;
    // Needs the boxes alive and m_sources still filled.
    ForEachSource([this](WEvent &event) { event.Disconnect(this, &DetailsFeature::source_Change); });
    m_window.reset();
    m_sources = {};
}

bool DetailsFeature::source_Change(WObject *, WEventData *)
{
    Refresh();
    return false;
}

void DetailsFeature::Refresh()
{
    if (BarrelDetailsWindow *open = Window())
        open->RequestRefresh();
}

void DetailsFeature::ShowUnits(bool metric)
{
    if (BarrelDetailsWindow *open = Window())
        open->ShowUnits(metric);
}
