/*
 * Turns the tolerated messages into one pattern for Qt Test's warning check.
 */
#include "Warnings.h"

#include <QRegularExpression>
#include <QTest>

void failOnUnexpectedWarnings(const QStringList& tolerated)
{
    QStringList harmless{QStringLiteral("This plugin does not support (propagateSizeHints|raise)\\(\\)")};
    harmless.append(tolerated);
    // The negative lookahead matches any message that is not, from start to end, one of the
    // alternatives.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!(%1)$)").arg(harmless.join(u'|')),
                                            QRegularExpression::DotMatchesEverythingOption));
}
