// A datagram handler that asks in a modal box: what the check refuses unless it is listed.
void Datagram(const QString &text) {
    if (fw::MsgBox(text, fw::MsgBoxOKCancel) == fw::AnswerOK)
        Apply(text);
    // fw::MsgBox(text); a call in a comment is no call
    fw::MsgBoxAsync(text, fw::MsgBoxOKCancel, [text](int a) { Apply(text, a); });
}
