<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>admin</name>
    <message numerus="yes">
        <source>%n user(s)</source>
        <translation>
            <numerusform>%n user</numerusform>
            <numerusform>%n users</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n question(s)</source>
        <translation>
            <numerusform>%n question</numerusform>
            <numerusform>%n questions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copied %n question(s) of the ticket bank, with their pictures.
</source>
        <translation>
            <numerusform>Copied %n question of the ticket bank, with their pictures.
</numerusform>
            <numerusform>Copied %n questions of the ticket bank, with their pictures.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n recorded attempt(s)</source>
        <translation>
            <numerusform>%n recorded attempt</numerusform>
            <numerusform>%n recorded attempts</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n answer(s)</source>
        <comment>with %n answers</comment>
        <translation>
            <numerusform>%n answer</numerusform>
            <numerusform>%n answers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n ticket(s)</source>
        <comment>in %n tickets</comment>
        <translation>
            <numerusform>%n ticket</numerusform>
            <numerusform>%n tickets</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them with a picture</source>
        <translation>
            <numerusform>%n of them with a picture</numerusform>
            <numerusform>%n of them with a picture</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Wrote %n picture file(s) to %1.
</source>
        <translation>
            <numerusform>Wrote %n picture file to %1.
</numerusform>
            <numerusform>Wrote %n picture files to %1.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>
... and %n more; --problems FILE writes all %1 to FILE, one a line</source>
        <translation>
            <numerusform>
... and %n more; --problems FILE writes all %1 to FILE, one a line</numerusform>
            <numerusform>
... and %n more; --problems FILE writes all %1 to FILE, one a line</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>
... and %n more; all %1 are written to %2, one a line</source>
        <translation>
            <numerusform>
... and %n more; all %1 are written to %2, one a line</numerusform>
            <numerusform>
... and %n more; all %1 are written to %2, one a line</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n row(s)</source>
        <translation>
            <numerusform>%n row</numerusform>
            <numerusform>%n rows</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %n row(s) into %1 from %2%3.
</source>
        <translation>
            <numerusform>Imported %n row into %1 from %2%3.
</numerusform>
            <numerusform>Imported %n rows into %1 from %2%3.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n picture file(s)</source>
        <translation>
            <numerusform>%n picture file</numerusform>
            <numerusform>%n picture files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n</source>
        <translation>
            <numerusform>%1 of %n</numerusform>
            <numerusform>%1 of %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ticket exam, %1 of %n main questions</source>
        <translation>
            <numerusform>ticket exam, %1 of %n main question</numerusform>
            <numerusform>ticket exam, %1 of %n main questions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Skipped %n question(s) the exam cannot ask:</source>
        <translation>
            <numerusform>Skipped %n question the exam cannot ask:</numerusform>
            <numerusform>Skipped %n questions the exam cannot ask:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Left out %n file(s) embedded in the questions:</source>
        <translation>
            <numerusform>Left out %n file embedded in the questions:</numerusform>
            <numerusform>Left out %n files embedded in the questions:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %n question(s) from %1 into %2%3.
</source>
        <translation>
            <numerusform>Imported %n question from %1 into %2%3.
</numerusform>
            <numerusform>Imported %n questions from %1 into %2%3.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The pictures of %n question(s) were left out: --ticket N places the questions in a ticket and keeps them.
</source>
        <translation>
            <numerusform>The pictures of %n question were left out: --ticket N places the questions in a ticket and keeps them.
</numerusform>
            <numerusform>The pictures of %n questions were left out: --ticket N places the questions in a ticket and keeps them.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exported %n question(s) from %1 to %2 (%3).
</source>
        <translation>
            <numerusform>Exported %n question from %1 to %2 (%3).
</numerusform>
            <numerusform>Exported %n questions from %1 to %2 (%3).
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The %n question(s) of the ticket bank are not in this file: export-tickets writes them.
</source>
        <translation>
            <numerusform>The %n question of the ticket bank is not in this file: export-tickets writes it.
</numerusform>
            <numerusform>The %n questions of the ticket bank are not in this file: export-tickets writes them.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the login is longer than %n character(s)</source>
        <translation>
            <numerusform>the login is longer than %n character</numerusform>
            <numerusform>the login is longer than %n characters</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %n user(s) from %1 into %2; their passwords are stored as hashes.
</source>
        <translation>
            <numerusform>Imported %n user from %1 into %2; their passwords are stored as hashes.
</numerusform>
            <numerusform>Imported %n users from %1 into %2; their passwords are stored as hashes.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exported %n user(s) from %1 to %2 (without passwords).
</source>
        <translation>
            <numerusform>Exported %n user from %1 to %2 (without passwords).
</numerusform>
            <numerusform>Exported %n users from %1 to %2 (without passwords).
</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>core</name>
    <message numerus="yes">
        <source>%n user(s)</source>
        <translation>
            <numerusform>%n user</numerusform>
            <numerusform>%n users</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n question(s)</source>
        <translation>
            <numerusform>%n question</numerusform>
            <numerusform>%n questions</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the database already holds %n recorded attempt(s): copy only into empty tables</source>
        <translation>
            <numerusform>the database already holds %n recorded attempt: copy only into empty tables</numerusform>
            <numerusform>the database already holds %n recorded attempts: copy only into empty tables</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the database already holds %n question(s) of the ticket bank: copy only into empty tables</source>
        <translation>
            <numerusform>the database already holds %n question of the ticket bank: copy only into empty tables</numerusform>
            <numerusform>the database already holds %n questions of the ticket bank: copy only into empty tables</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>it holds %n question(s), and a ticket has %1 places</source>
        <translation>
            <numerusform>it holds %n question, and a ticket has %1 places</numerusform>
            <numerusform>it holds %n questions, and a ticket has %1 places</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the text is %n character(s) long, the column holds %1</source>
        <translation>
            <numerusform>the text is %n character long, the column holds %1</numerusform>
            <numerusform>the text is %n characters long, the column holds %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>line(s) %1</source>
        <translation>
            <numerusform>line %1</numerusform>
            <numerusform>lines %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n field(s) where the header has %1</source>
        <translation>
            <numerusform>%n field where the header has %1</numerusform>
            <numerusform>%n fields where the header has %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ticket %1 lacks number(s) %2 of its block %3-%4, and the exam draws only complete blocks</source>
        <translation>
            <numerusform>ticket %1 lacks number %2 of its block %3-%4, and the exam draws only complete blocks</numerusform>
            <numerusform>ticket %1 lacks numbers %2 of its block %3-%4, and the exam draws only complete blocks</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the text is longer than the column&apos;s %n character(s)</source>
        <translation>
            <numerusform>the text is longer than the column&apos;s %n character</numerusform>
            <numerusform>the text is longer than the column&apos;s %n characters</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ticket %1 holds %n question(s) already; a ticket is copied into one that holds none</source>
        <translation>
            <numerusform>ticket %1 holds %n question already; a ticket is copied into one that holds none</numerusform>
            <numerusform>ticket %1 holds %n questions already; a ticket is copied into one that holds none</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 already holds %n row(s) in %2: import into empty tables, or add the rows after them with %3</source>
        <translation>
            <numerusform>%1 already holds %n row in %2: import into empty tables, or add the rows after them with %3</numerusform>
            <numerusform>%1 already holds %n rows in %2: import into empty tables, or add the rows after them with %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nothing was imported: %1 in %2 holds %n question(s) already; import into an empty table, or add them with %3</source>
        <translation>
            <numerusform>nothing was imported: %1 in %2 holds %n question already; import into an empty table, or add them with %3</numerusform>
            <numerusform>nothing was imported: %1 in %2 holds %n questions already; import into an empty table, or add them with %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nothing was imported: %1 in %2 holds %n question(s) already; import into an empty ticket bank, or add them with %3</source>
        <translation>
            <numerusform>nothing was imported: %1 in %2 holds %n question already; import into an empty ticket bank, or add them with %3</numerusform>
            <numerusform>nothing was imported: %1 in %2 holds %n questions already; import into an empty ticket bank, or add them with %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nothing was imported: %1 in %2 holds %n user(s) already; import into an empty table, or add them with %3</source>
        <translation>
            <numerusform>nothing was imported: %1 in %2 holds %n user already; import into an empty table, or add them with %3</numerusform>
            <numerusform>nothing was imported: %1 in %2 holds %n users already; import into an empty table, or add them with %3</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>formats</name>
    <message numerus="yes">
        <source>the header lacks the column(s) %1</source>
        <translation>
            <numerusform>the header lacks the column %1</numerusform>
            <numerusform>the header lacks the columns %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>it has %n answer(s), not %1</source>
        <translation>
            <numerusform>it has %n answer, not %1</numerusform>
            <numerusform>it has %n answers, not %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>it has %n answer(s), not %1 to %2</source>
        <translation>
            <numerusform>it has %n answer, not %1 to %2</numerusform>
            <numerusform>it has %n answers, not %1 to %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of its answers are right (fraction 100)</source>
        <translation>
            <numerusform>%n of its answers is right (fraction 100)</numerusform>
            <numerusform>%n of its answers are right (fraction 100)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... and %n more</numerusform>
            <numerusform>... and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n field(s) where the header has %1</source>
        <translation>
            <numerusform>%n field where the header has %1</numerusform>
            <numerusform>%n fields where the header has %1</numerusform>
        </translation>
    </message>
</context>
</TS>
