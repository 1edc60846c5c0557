#pragma once

#include "Quillary/Placeholders/AIPlaceholderService.h"
#include "Quillary/Placeholders/BasePlaceholder.h"

#include "Platform/Combine/Cancellable.h"

#include <QMutex>

namespace platform {
class Pasteboard;
}

namespace quillary {

// The kind "ai": an instruction for the AI service, applied to the selection, the clipboard or a
// typed text, optionally with a typed parameter; the answer takes the token's place.
class AIPlaceholder : public BasePlaceholder, public SelectedTextDependent
{
public:
    enum class InputMode {
        selection,
        clipboard,
        textField,
        selectionAndParam,
        clipboardAndParam,
        none
    };

    using ServiceProvider = std::function<std::shared_ptr<AIPlaceholderServiceProtocol>()>;

    // The service is asked for at the first request, so the AI assistant can install it after
    // the registry was built.
    explicit AIPlaceholder(ServiceProvider service = {},
                           platform::Pasteboard *pasteboard = nullptr);
    ~AIPlaceholder() override;

    // The service every AI placeholder built without one uses; none means unconfigured.
    static void setDefaultService(std::shared_ptr<AIPlaceholderServiceProtocol> service);

    QString token() const override { return QStringLiteral("ai"); }
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    QString defaultValue(const QString &fieldId) const override;
    bool shouldEncode(const QString &fieldId, const QString &value,
                      const PlaceholderValues &values) const override;
    QString encode(const PlaceholderValues &values) const override;
    void validate(const PlaceholderValues &values) const override;
    QString title(const QString &encoded) const override;
    FormFields inputFields(const QString &encoded) const override;
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override;
    void resolve(const QString &encoded, const PlaceholderParameters &inputs,
                 PlaceholderCompletion completion) const override;

    void setSelectedText(std::function<std::optional<QString>()> selectedText) override;
    std::function<std::optional<QString>()> selectedText() const override;

    static QString rawValue(InputMode mode);
    // Ignoring case; anything else is the selection.
    static InputMode modeFromRaw(const std::optional<QString> &raw);
    static InputMode modeFromTitle(const QString &title);
    static QString title(InputMode mode);
    // The instruction for titles: one line, at most 27 characters.
    static QString shortInstruction(const std::optional<QString> &instruction);

private:
    std::optional<QString> currentSelection() const;
    std::optional<QString> clipboardText() const;
    void request(InputMode mode, const PlaceholderParameters &parameters,
                 std::optional<QString> input, std::optional<QString> parameter,
                 PlaceholderCompletion completion) const;
    std::shared_ptr<AIPlaceholderServiceProtocol> service() const;

    // The requests still running, shared with their completions so a late answer never reaches
    // a placeholder that is gone.
    struct RunningRequests;

    ServiceProvider m_service;
    platform::Pasteboard *m_pasteboard;
    mutable QMutex m_mutex;
    std::function<std::optional<QString>()> m_selectedText;
    std::shared_ptr<RunningRequests> m_running;
    platform::Cancellable m_cancelObserver;
};

} // namespace quillary
