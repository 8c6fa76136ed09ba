<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>core</name>
    <message>
        <source>a text translated</source>
        <translation>переведённый текст</translation>
    </message>
    <message>
        <source>a text half done</source>
        <translation type="unfinished">текст наполовину</translation>
    </message>
    <message numerus="yes">
        <source>%n text(s) counted</source>
        <translation>
            <numerusform>%n текст сосчитан</numerusform>
            <numerusform>%n текста сосчитаны</numerusform>
            <numerusform>%n текстов сосчитаны</numerusform>
        </translation>
    </message>
</context>
</TS>
