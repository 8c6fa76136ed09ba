<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>admin</name>
    <message>
        <source>the program folder whose database to work on</source>
        <translation>папка программы, с базой данных которой работать</translation>
    </message>
    <message>
        <source>show the commands</source>
        <translation>показать команды</translation>
    </message>
    <message>
        <source>Usage: gai-admin [--folder FOLDER] COMMAND [ARGUMENTS]

Prepares the database of the exam program in FOLDER (default: the folder of gai-admin):
the embedded gai.sqlite there, or the PostgreSQL database its gai.conf names.

Commands:
</source>
        <translation>Использование: gai-admin [--folder ПАПКА] КОМАНДА [АРГУМЕНТЫ]

Готовит базу данных программы экзамена в ПАПКЕ (по умолчанию: в папке gai-admin):
встроенную gai.sqlite в ней или базу данных PostgreSQL, которую называет её gai.conf.

Команды:
</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>неизвестный параметр %1</translation>
    </message>
    <message>
        <source>--folder needs a folder</source>
        <translation>для --folder нужна папка</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>команда не указана</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation>неизвестная команда %1</translation>
    </message>
    <message>
        <source>%1 does not take the option %2</source>
        <translation>%1 не принимает параметр %2</translation>
    </message>
    <message>
        <source>
Try gai-admin --help for the commands.
</source>
        <translation>
Список команд: gai-admin --help.
</translation>
    </message>
    <message>
        <source>--%1 needs a date written YYYY-MM-DD, not &quot;%2&quot;</source>
        <translation>для --%1 нужна дата в виде ГГГГ-ММ-ДД, а не &quot;%2&quot;</translation>
    </message>
    <message>
        <source>attempts takes no arguments, only options</source>
        <translation>attempts не принимает аргументов, только параметры</translation>
    </message>
    <message>
        <source>--format is table or csv, not &quot;%1&quot;</source>
        <translation>--format — это table или csv, а не &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--from is later than --to</source>
        <translation>--from позже, чем --to</translation>
    </message>
    <message>
        <source>No attempts.
</source>
        <translation>Попыток нет.
</translation>
    </message>
    <message>
        <source>list the recorded exams, newest first: when each ended (local time),
login, workstation, result and questions; of a ticket exam also the
mode, its tickets and the verdict (the result counts its 20 main questions)</source>
        <translation>список записанных экзаменов, новые сначала: когда каждый закончился (местное
время), логин, рабочее место, результат и вопросы; у экзамена по билетам ещё
режим, его билеты и итог (результат считает его 20 основных вопросов)</translation>
    </message>
    <message>
        <source>only the attempts of this login</source>
        <translation>только попытки этого логина</translation>
    </message>
    <message>
        <source>only attempts that ended on this local date or later</source>
        <translation>только попытки, закончившиеся в эту местную дату или позже</translation>
    </message>
    <message>
        <source>only attempts that ended on this local date or earlier</source>
        <translation>только попытки, закончившиеся в эту местную дату или раньше</translation>
    </message>
    <message>
        <source>table (the default) or csv</source>
        <translation>table (по умолчанию) или csv</translation>
    </message>
    <message>
        <source>%1 needs exactly one FILE</source>
        <translation>для %1 нужен ровно один ФАЙЛ</translation>
    </message>
    <message>
        <source>%1 needs a FILE</source>
        <translation>для %1 нужен ФАЙЛ</translation>
    </message>
    <message>
        <source>Backed up %1 to %2 (%3); integrity check: ok.
</source>
        <translation>Копия %1 записана в %2 (%3); проверка целостности: в порядке.
</translation>
    </message>
    <message>
        <source>Restored %1 from %2 (%3).
</source>
        <translation>%1 восстановлена из %2 (%3).
</translation>
    </message>
    <message>
        <source>The database it replaced is kept as %1.
</source>
        <translation>Заменённая база данных сохранена как %1.
</translation>
    </message>
    <message>
        <source>write a copy of the embedded database to the new FILE while
programs keep using it; the copy is checked before success is
reported. On a server: use pg_dump (nothing is done)</source>
        <translation>записать копию встроенной базы данных в новый ФАЙЛ, пока программы
ею пользуются; копия проверяется до сообщения об успехе.
На сервере: используйте pg_dump (ничего не делается)</translation>
    </message>
    <message>
        <source>put the copy FILE back as the embedded database, once no program
has it open; FILE must be a sound database of this program. The
database it replaces is kept beside it as gai.sqlite.replaced-TIME</source>
        <translation>вернуть копию ФАЙЛ на место встроенной базы данных, когда её не открыла
ни одна программа; ФАЙЛ должен быть исправной базой данных этой программы.
Заменённая база сохраняется рядом как gai.sqlite.replaced-ВРЕМЯ</translation>
    </message>
    <message>
        <source>copy needs one SOURCE, the embedded gai.sqlite to copy from</source>
        <translation>для copy нужен один ИСТОЧНИК — встроенная gai.sqlite, из которой копировать</translation>
    </message>
    <message>
        <source>Copied %1 and %2 from %3 to %4.
</source>
        <translation>Скопировано: %1 и %2, из %3 в %4.
</translation>
    </message>
    <message numerus="yes">
        <source>%n user(s)</source>
        <translation>
            <numerusform>%n пользователь</numerusform>
            <numerusform>%n пользователя</numerusform>
            <numerusform>%n пользователей</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n question(s)</source>
        <translation>
            <numerusform>%n вопрос</numerusform>
            <numerusform>%n вопроса</numerusform>
            <numerusform>%n вопросов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copied %n question(s) of the ticket bank, with their pictures.
</source>
        <translation>
            <numerusform>Скопирован %n вопрос банка билетов с рисунками.
</numerusform>
            <numerusform>Скопированы %n вопроса банка билетов с рисунками.
</numerusform>
            <numerusform>Скопировано %n вопросов банка билетов с рисунками.
</numerusform>
        </translation>
    </message>
    <message>
        <source>Copied %1 with %2.
</source>
        <translation>Скопировано: %1 с %2.
</translation>
    </message>
    <message numerus="yes">
        <source>%n recorded attempt(s)</source>
        <translation>
            <numerusform>%n записанная попытка</numerusform>
            <numerusform>%n записанные попытки</numerusform>
            <numerusform>%n записанных попыток</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n answer(s)</source>
        <comment>with %n answers</comment>
        <translation>
            <numerusform>%n ответом</numerusform>
            <numerusform>%n ответами</numerusform>
            <numerusform>%n ответами</numerusform>
        </translation>
    </message>
    <message>
        <source>Texts longer than their column, cut to its size: %1.
</source>
        <translation>Тексты длиннее своего столбца, обрезаны до его размера: %1.
</translation>
    </message>
    <message>
        <source>copy the users, questions, the ticket bank (with its pictures) and
exam records of an embedded gai.sqlite (the file, or a folder holding
it) into the database; its tables must be empty</source>
        <translation>скопировать пользователей, вопросы, банк билетов (с рисунками) и записи
экзаменов из встроенной gai.sqlite (файла или папки с ним) в базу данных;
её таблицы должны быть пустыми</translation>
    </message>
    <message>
        <source>--delimiter is for CSV files</source>
        <translation>--delimiter — для файлов CSV</translation>
    </message>
    <message>
        <source>--pictures is for CSV files: Moodle XML holds the pictures itself</source>
        <translation>--pictures — для файлов CSV: Moodle XML сам хранит рисунки</translation>
    </message>
    <message>
        <source>--pictures needs a folder</source>
        <translation>для --pictures нужна папка</translation>
    </message>
    <message>
        <source>Exported %1 in %2 from %3 to %4 (%5); %6.
</source>
        <translation>Выгружено: %1 в %2, из %3 в %4 (%5); %6.
</translation>
    </message>
    <message numerus="yes">
        <source>%n ticket(s)</source>
        <comment>in %n tickets</comment>
        <translation>
            <numerusform>%n билете</numerusform>
            <numerusform>%n билетах</numerusform>
            <numerusform>%n билетах</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them with a picture</source>
        <translation>
            <numerusform>%n из них с рисунком</numerusform>
            <numerusform>%n из них с рисунком</numerusform>
            <numerusform>%n из них с рисунком</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Wrote %n picture file(s) to %1.
</source>
        <translation>
            <numerusform>Записан %n файл рисунка в %1.
</numerusform>
            <numerusform>Записаны %n файла рисунков в %1.
</numerusform>
            <numerusform>Записано %n файлов рисунков в %1.
</numerusform>
        </translation>
    </message>
    <message>
        <source>write the ticket bank to FILE: CSV with its pictures in a folder, which
import-tickets reads back as it was, or Moodle XML (a category per
ticket, the pictures embedded)</source>
        <translation>записать банк билетов в ФАЙЛ: CSV с рисунками в папке, который
import-tickets читает обратно как был, или Moodle XML (по категории
на билет, рисунки внутри)</translation>
    </message>
    <message>
        <source>the folder the pictures are written to, each once (default: the
folder of FILE)</source>
        <translation>папка, в которую записываются рисунки, каждый один раз (по умолчанию:
папка ФАЙЛА)</translation>
    </message>
    <message>
        <source>cannot write the problems to %1: %2</source>
        <translation>не удаётся записать ошибки в %1: %2</translation>
    </message>
    <message>
        <source>nothing was imported from %1:
</source>
        <translation>ничего не импортировано из %1:
</translation>
    </message>
    <message>
        <source>
The problems are written to %1 as well.</source>
        <translation>
Ошибки записаны также в %1.</translation>
    </message>
    <message numerus="yes">
        <source>
... and %n more; --problems FILE writes all %1 to FILE, one a line</source>
        <translation>
            <numerusform>
... и ещё %n; --problems ФАЙЛ записывает все (%1) в ФАЙЛ, по одной в строке</numerusform>
            <numerusform>
... и ещё %n; --problems ФАЙЛ записывает все (%1) в ФАЙЛ, по одной в строке</numerusform>
            <numerusform>
... и ещё %n; --problems ФАЙЛ записывает все (%1) в ФАЙЛ, по одной в строке</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>
... and %n more; all %1 are written to %2, one a line</source>
        <translation>
            <numerusform>
... и ещё %n; все (%1) записаны в %2, по одной в строке</numerusform>
            <numerusform>
... и ещё %n; все (%1) записаны в %2, по одной в строке</numerusform>
            <numerusform>
... и ещё %n; все (%1) записаны в %2, по одной в строке</numerusform>
        </translation>
    </message>
    <message>
        <source>add to the %1 already there (without it the table must be empty)</source>
        <translation>добавить к уже имеющимся %1 (без него таблица должна быть пустой)</translation>
    </message>
    <message>
        <source>utf-8 or windows-1251 (default: UTF-8 when the file is valid UTF-8,
else Windows-1251)</source>
        <translation>utf-8 или windows-1251 (по умолчанию: UTF-8, если файл — правильный UTF-8,
иначе Windows-1251)</translation>
    </message>
    <message>
        <source>the CSV delimiter: ; (default) , or tab</source>
        <translation>разделитель CSV: ; (по умолчанию) , или tab</translation>
    </message>
    <message>
        <source>csv or moodle (default: moodle for a FILE ending in .xml, else csv)</source>
        <translation>csv или moodle (по умолчанию: moodle для ФАЙЛА на .xml, иначе csv)</translation>
    </message>
    <message>
        <source>write every problem of a refused import to FILE, one a line, with
its line and column (an empty FILE when nothing is wrong)</source>
        <translation>записать каждую ошибку отклонённого импорта в ФАЙЛ, по одной в строке,
со строкой и столбцом (пустой ФАЙЛ, когда ошибок нет)</translation>
    </message>
    <message>
        <source>%1 needs one FILE</source>
        <translation>для %1 нужен один ФАЙЛ</translation>
    </message>
    <message>
        <source>--encoding must be utf-8 or windows-1251, not %1</source>
        <translation>--encoding должен быть utf-8 или windows-1251, а не %1</translation>
    </message>
    <message>
        <source>--delimiter must be ; or , or tab, not %1</source>
        <translation>--delimiter должен быть ; или , или tab, а не %1</translation>
    </message>
    <message>
        <source>--format must be csv or moodle, not %1</source>
        <translation>--format должен быть csv или moodle, а не %1</translation>
    </message>
    <message>
        <source>--problems needs a FILE</source>
        <translation>для --problems нужен ФАЙЛ</translation>
    </message>
    <message>
        <source>import-tables needs one FOLDER, the folder of UsersU.DB and Questions.DB</source>
        <translation>для import-tables нужна одна ПАПКА — папка UsersU.DB и Questions.DB</translation>
    </message>
    <message>
        <source>--codepage needs a code page number such as 866 or 1251, not %1</source>
        <translation>для --codepage нужен номер кодовой страницы, например 866 или 1251, а не %1</translation>
    </message>
    <message>
        <source>Not found in %1: %2
</source>
        <translation>Не найдено в %1: %2
</translation>
    </message>
    <message>
        <source>Read %1: %2, code page %3
</source>
        <translation>Прочитан %1: %2, кодовая страница %3
</translation>
    </message>
    <message numerus="yes">
        <source>%n row(s)</source>
        <translation>
            <numerusform>%n строка</numerusform>
            <numerusform>%n строки</numerusform>
            <numerusform>%n строк</numerusform>
        </translation>
    </message>
    <message>
        <source>none</source>
        <comment>code page</comment>
        <translation>нет</translation>
    </message>
    <message>
        <source>Columns left out of %1: %2
</source>
        <translation>Столбцы, не перенесённые из %1: %2
</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n row(s) into %1 from %2%3.
</source>
        <translation>
            <numerusform>Импортирована %n строка в %1 из %2%3.
</numerusform>
            <numerusform>Импортированы %n строки в %1 из %2%3.
</numerusform>
            <numerusform>Импортировано %n строк в %1 из %2%3.
</numerusform>
        </translation>
    </message>
    <message>
        <source> with new keys</source>
        <translation> с новыми ключами</translation>
    </message>
    <message>
        <source>Passwords stored as Argon2id hashes, none in the clear: %1.
</source>
        <translation>Пароли сохранены как хеши Argon2id, ни одного в открытом виде: %1.
</translation>
    </message>
    <message>
        <source>Database: %1
</source>
        <translation>База данных: %1
</translation>
    </message>
    <message>
        <source>import the old program&apos;s UsersU.DB and Questions.DB (Paradox tables) from
FOLDER, keeping their keys; the tables must be empty. Passwords are stored
as hashes, never in the clear</source>
        <translation>импортировать UsersU.DB и Questions.DB старой программы (таблицы Paradox) из
ПАПКИ, сохраняя их ключи; таблицы должны быть пустыми. Пароли сохраняются
как хеши, никогда в открытом виде</translation>
    </message>
    <message>
        <source>import-tables: read text in code page N (866, 1251, ...) instead of
the one the table names</source>
        <translation>import-tables: читать текст в кодовой странице N (866, 1251, ...) вместо
той, что указана в таблице</translation>
    </message>
    <message>
        <source>import-tables: add the rows after those present, with new keys</source>
        <translation>import-tables: добавить строки после имеющихся, с новыми ключами</translation>
    </message>
    <message>
        <source>Imported %1 in %2 from %3 into %4%5; %6 (%7).
</source>
        <translation>Импортировано: %1 в %2, из %3 в %4%5; %6 (%7).
</translation>
    </message>
    <message>
        <source>, with the keys of the file</source>
        <translation>, с ключами из файла</translation>
    </message>
    <message numerus="yes">
        <source>%n picture file(s)</source>
        <translation>
            <numerusform>%n файл рисунка</numerusform>
            <numerusform>%n файла рисунков</numerusform>
            <numerusform>%n файлов рисунков</numerusform>
        </translation>
    </message>
    <message>
        <source>add the questions of the ticket exam from a CSV file (columns Ticket,
Number, Question, Answer1..Answer5, RightAnswer, Picture, Comment,
optional ID) into the ticket bank; all or nothing</source>
        <translation>добавить вопросы экзамена по билетам из файла CSV (столбцы Ticket,
Number, Question, Answer1..Answer5, RightAnswer, Picture, Comment,
необязательный ID) в банк билетов; всё или ничего</translation>
    </message>
    <message>
        <source>the folder the Picture column names files in (default: the folder
of FILE)</source>
        <translation>папка, файлы в которой называет столбец Picture (по умолчанию: папка
ФАЙЛА)</translation>
    </message>
    <message>
        <source>no password on standard input</source>
        <translation>на стандартном вводе нет пароля</translation>
    </message>
    <message>
        <source>Password for %1: </source>
        <translation>Пароль для %1: </translation>
    </message>
    <message>
        <source>no password typed</source>
        <translation>пароль не введён</translation>
    </message>
    <message>
        <source>The same password again: </source>
        <translation>Тот же пароль ещё раз: </translation>
    </message>
    <message>
        <source>the two passwords differ</source>
        <translation>пароли не совпадают</translation>
    </message>
    <message>
        <source>%1: %2 of %3</source>
        <translation>%1: %2 из %3</translation>
    </message>
    <message>
        <source>protocol needs --pdf FILE</source>
        <translation>для protocol нужен --pdf ФАЙЛ</translation>
    </message>
    <message>
        <source>protocol takes either ATTEMPT_ID or --user LOGIN --last</source>
        <translation>protocol принимает либо ATTEMPT_ID, либо --user LOGIN --last</translation>
    </message>
    <message>
        <source>protocol --user LOGIN needs --last (the newest attempt of LOGIN)</source>
        <translation>для protocol --user LOGIN нужен --last (самая новая попытка LOGIN)</translation>
    </message>
    <message>
        <source>protocol needs ATTEMPT_ID, or --user LOGIN --last</source>
        <translation>для protocol нужен ATTEMPT_ID или --user LOGIN --last</translation>
    </message>
    <message>
        <source>ATTEMPT_ID is the number gai-admin attempts shows, not &quot;%1&quot;</source>
        <translation>ATTEMPT_ID — это номер, который показывает gai-admin attempts, а не &quot;%1&quot;</translation>
    </message>
    <message>
        <source>no recorded attempt of %1</source>
        <translation>нет записанных попыток %1</translation>
    </message>
    <message>
        <source>no attempt %1</source>
        <translation>нет попытки %1</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n</source>
        <translation>
            <numerusform>%1 из %n</numerusform>
            <numerusform>%1 из %n</numerusform>
            <numerusform>%1 из %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ticket exam, %1 of %n main questions</source>
        <translation>
            <numerusform>экзамен по билетам, %1 из %n основного вопроса</numerusform>
            <numerusform>экзамен по билетам, %1 из %n основных вопросов</numerusform>
            <numerusform>экзамен по билетам, %1 из %n основных вопросов</numerusform>
        </translation>
    </message>
    <message>
        <source>, passed</source>
        <translation>, сдан</translation>
    </message>
    <message>
        <source>, not passed</source>
        <translation>, не сдан</translation>
    </message>
    <message>
        <source>The protocol of attempt %1 (%2, %3) is in %4.
</source>
        <translation>Протокол попытки %1 (%2, %3) записан в %4.
</translation>
    </message>
    <message>
        <source>write the protocol of one recorded exam as an A4 PDF;
or protocol --user LOGIN --last --pdf FILE: the newest of LOGIN</source>
        <translation>записать протокол одного записанного экзамена в PDF формата A4;
или protocol --user LOGIN --last --pdf ФАЙЛ: самый новый у LOGIN</translation>
    </message>
    <message>
        <source>the PDF file to write</source>
        <translation>файл PDF, который записать</translation>
    </message>
    <message>
        <source>the newest attempt of the login --user names</source>
        <translation>самая новая попытка логина, указанного в --user</translation>
    </message>
    <message>
        <source>the login whose attempt to print</source>
        <translation>логин, попытку которого напечатать</translation>
    </message>
    <message>
        <source>--ticket must be a whole number from 1 on, not %1</source>
        <translation>--ticket должен быть целым числом от 1, а не %1</translation>
    </message>
    <message>
        <source>--encoding is for CSV files: an XML file names its own</source>
        <translation>--encoding — для файлов CSV: файл XML сам называет свою кодировку</translation>
    </message>
    <message>
        <source>--skip-unfit is for Moodle XML files</source>
        <translation>--skip-unfit — для файлов Moodle XML</translation>
    </message>
    <message>
        <source>--ticket is for Moodle XML files; import-tickets places the questions of a CSV file</source>
        <translation>--ticket — для файлов Moodle XML; вопросы файла CSV по билетам раскладывает import-tickets</translation>
    </message>
    <message numerus="yes">
        <source>Skipped %n question(s) the exam cannot ask:</source>
        <translation>
            <numerusform>Пропущен %n вопрос, который экзамен не может задать:</numerusform>
            <numerusform>Пропущены %n вопроса, которые экзамен не может задать:</numerusform>
            <numerusform>Пропущено %n вопросов, которые экзамен не может задать:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Left out %n file(s) embedded in the questions:</source>
        <translation>
            <numerusform>Не перенесён %n файл, вложенный в вопросы:</numerusform>
            <numerusform>Не перенесены %n файла, вложенные в вопросы:</numerusform>
            <numerusform>Не перенесено %n файлов, вложенных в вопросы:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %n question(s) from %1 into %2%3.
</source>
        <translation>
            <numerusform>Импортирован %n вопрос из %1 в %2%3.
</numerusform>
            <numerusform>Импортированы %n вопроса из %1 в %2%3.
</numerusform>
            <numerusform>Импортировано %n вопросов из %1 в %2%3.
</numerusform>
        </translation>
    </message>
    <message>
        <source>They are numbers 1 to %1 of ticket %2; %3.
</source>
        <translation>Это номера с 1 по %1 билета %2; %3.
</translation>
    </message>
    <message numerus="yes">
        <source>The pictures of %n question(s) were left out: --ticket N places the questions in a ticket and keeps them.
</source>
        <translation>
            <numerusform>Рисунки %n вопроса не перенесены: --ticket N помещает вопросы в билет и сохраняет их.
</numerusform>
            <numerusform>Рисунки %n вопросов не перенесены: --ticket N помещает вопросы в билет и сохраняет их.
</numerusform>
            <numerusform>Рисунки %n вопросов не перенесены: --ticket N помещает вопросы в билет и сохраняет их.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exported %n question(s) from %1 to %2 (%3).
</source>
        <translation>
            <numerusform>Выгружен %n вопрос из %1 в %2 (%3).
</numerusform>
            <numerusform>Выгружены %n вопроса из %1 в %2 (%3).
</numerusform>
            <numerusform>Выгружено %n вопросов из %1 в %2 (%3).
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The %n question(s) of the ticket bank are not in this file: export-tickets writes them.
</source>
        <translation>
            <numerusform>%n вопрос банка билетов не вошёл в этот файл: их записывает export-tickets.
</numerusform>
            <numerusform>%n вопроса банка билетов не вошли в этот файл: их записывает export-tickets.
</numerusform>
            <numerusform>%n вопросов банка билетов не вошли в этот файл: их записывает export-tickets.
</numerusform>
        </translation>
    </message>
    <message>
        <source>write the question table to FILE: CSV in UTF-8 for a spreadsheet, or
Moodle XML; the ticket bank is written by export-tickets</source>
        <translation>записать таблицу вопросов в ФАЙЛ: CSV в UTF-8 для электронной таблицы или
Moodle XML; банк билетов записывает export-tickets</translation>
    </message>
    <message>
        <source>add the questions of a CSV file (columns Question, Answer1..Answer4,
RightAnswer, optional ID) or a Moodle XML file; all or nothing</source>
        <translation>добавить вопросы из файла CSV (столбцы Question, Answer1..Answer4,
RightAnswer, необязательный ID) или файла Moodle XML; всё или ничего</translation>
    </message>
    <message>
        <source>store RightAnswer as written, even when it is not 1 to 4</source>
        <translation>сохранить RightAnswer как записан, даже если он не от 1 до 4</translation>
    </message>
    <message>
        <source>pass over (and list) XML questions the exam cannot ask or whose
texts are too long; fails when none is left</source>
        <translation>пропустить (и перечислить) вопросы XML, которые экзамен не может задать
или тексты которых слишком длинные; ошибка, если не останется ни одного</translation>
    </message>
    <message>
        <source>place the XML questions in ticket N, as its numbers 1, 2, ..., with
2 to 5 answers each, and keep the picture embedded in each
question&apos;s text</source>
        <translation>поместить вопросы XML в билет N под номерами 1, 2, ..., с 2-5 ответами
каждый, и сохранить рисунок, вложенный в текст каждого вопроса</translation>
    </message>
    <message>
        <source>create-tables takes no arguments</source>
        <translation>create-tables не принимает аргументов</translation>
    </message>
    <message>
        <source>The tables UsersU and Questions are ready in %1.
</source>
        <translation>Таблицы UsersU и Questions готовы в %1.
</translation>
    </message>
    <message>
        <source>add-user takes LOGIN and GROUP only: the password is read from standard input, never from the command line</source>
        <translation>add-user принимает только LOGIN и GROUP: пароль читается со стандартного ввода, никогда из командной строки</translation>
    </message>
    <message>
        <source>add-user needs LOGIN and GROUP</source>
        <translation>для add-user нужны LOGIN и GROUP</translation>
    </message>
    <message>
        <source>the login is empty</source>
        <translation>логин пуст</translation>
    </message>
    <message numerus="yes">
        <source>the login is longer than %n character(s)</source>
        <translation>
            <numerusform>логин длиннее %n символа</numerusform>
            <numerusform>логин длиннее %n символов</numerusform>
            <numerusform>логин длиннее %n символов</numerusform>
        </translation>
    </message>
    <message>
        <source>GROUP must be 1, 2, 3 or 4, not %1</source>
        <translation>GROUP должна быть 1, 2, 3 или 4, а не %1</translation>
    </message>
    <message>
        <source>a user with login %1 exists already in %2</source>
        <translation>пользователь с логином %1 уже есть в %2</translation>
    </message>
    <message>
        <source>the password is empty</source>
        <translation>пароль пуст</translation>
    </message>
    <message>
        <source>Added user %1 (group %2) to %3.
</source>
        <translation>Пользователь %1 (группа %2) добавлен в %3.
</translation>
    </message>
    <message>
        <source>create the tables UsersU and Questions where they are missing</source>
        <translation>создать таблицы UsersU и Questions, где их нет</translation>
    </message>
    <message>
        <source>add a user of group 1 (admin), 2, 3 (examinee) or 4; the password
is read from standard input (asked twice on a terminal), never
from the command line</source>
        <translation>добавить пользователя группы 1 (админ), 2, 3 (экзаменуемый) или 4; пароль
читается со стандартного ввода (на терминале спрашивается дважды), никогда
из командной строки</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n user(s) from %1 into %2; their passwords are stored as hashes.
</source>
        <translation>
            <numerusform>Импортирован %n пользователь из %1 в %2; пароли сохранены как хеши.
</numerusform>
            <numerusform>Импортированы %n пользователя из %1 в %2; пароли сохранены как хеши.
</numerusform>
            <numerusform>Импортировано %n пользователей из %1 в %2; пароли сохранены как хеши.
</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exported %n user(s) from %1 to %2 (without passwords).
</source>
        <translation>
            <numerusform>Выгружен %n пользователь из %1 в %2 (без паролей).
</numerusform>
            <numerusform>Выгружены %n пользователя из %1 в %2 (без паролей).
</numerusform>
            <numerusform>Выгружено %n пользователей из %1 в %2 (без паролей).
</numerusform>
        </translation>
    </message>
    <message>
        <source>write the users to a CSV file: login, group, access, attempts,
best result; never a password or its hash</source>
        <translation>записать пользователей в файл CSV: логин, группа, доступ, попытки,
лучший результат; никогда пароль или его хеш</translation>
    </message>
    <message>
        <source>add the users of a CSV file (columns NameU, PassU, GroupU, optional
DostupU, TriesU, BestU); passwords are stored as hashes; all or nothing</source>
        <translation>добавить пользователей из файла CSV (столбцы NameU, PassU, GroupU, необязательные
DostupU, TriesU, BestU); пароли сохраняются как хеши; всё или ничего</translation>
    </message>
    <message>
        <source>grant needs one ROLE, an existing role of the server</source>
        <translation>для grant нужна одна роль ROLE, существующая роль сервера</translation>
    </message>
    <message>
        <source>grant needs either --station or --staff</source>
        <translation>для grant нужен --station или --staff</translation>
    </message>
    <message>
        <source>the embedded database has no roles: the file&apos;s permissions decide who uses it (the gai-exam group on an installed system). Nothing was done.</source>
        <translation>у встроенной базы данных нет ролей: кто ею пользуется, решают права на файл (группа gai-exam в установленной системе). Ничего не сделано.</translation>
    </message>
    <message>
        <source>The role %1 has the rights of %2 in %3, and no others on the program&apos;s tables.
</source>
        <translation>У роли %1 права %2 в %3 и никаких других на таблицы программы.
</translation>
    </message>
    <message>
        <source>an exam station</source>
        <translation>рабочего места экзамена</translation>
    </message>
    <message>
        <source>the staff</source>
        <translation>сотрудников</translation>
    </message>
    <message>
        <source>void needs ATTEMPT_ID, the number gai-admin attempts shows</source>
        <translation>для void нужен ATTEMPT_ID — номер, который показывает gai-admin attempts</translation>
    </message>
    <message>
        <source>void needs --reason TEXT: why the attempt does not count</source>
        <translation>для void нужен --reason ТЕКСТ: почему попытка не считается</translation>
    </message>
    <message>
        <source>Attempt %1 is voided (by %2); its record stays as it was written.
</source>
        <translation>Попытка %1 аннулирована (кто: %2); её запись остаётся такой, какой была записана.
</translation>
    </message>
    <message>
        <source>give an existing server role exactly the rights of an exam station
(--station) or of the staff (--staff), and no others</source>
        <translation>дать существующей роли сервера ровно права рабочего места экзамена
(--station) или сотрудников (--staff) и никаких других</translation>
    </message>
    <message>
        <source>grant: the rights of an exam station</source>
        <translation>grant: права рабочего места экзамена</translation>
    </message>
    <message>
        <source>grant: the rights of the staff&apos;s editors and desk</source>
        <translation>grant: права редакторов и кабинета сотрудников</translation>
    </message>
    <message>
        <source>void a recorded attempt with --reason TEXT: a record of who, when and
why beside the attempt, which stays as written</source>
        <translation>аннулировать записанную попытку с --reason ТЕКСТ: запись о том, кто, когда
и почему, рядом с попыткой, которая остаётся как записана</translation>
    </message>
    <message>
        <source>why the attempt does not count</source>
        <translation>почему попытка не считается</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>cannot open %1: %2</source>
        <translation>не удаётся открыть %1: %2</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>не хватает памяти</translation>
    </message>
    <message>
        <source>cannot read</source>
        <translation>не удаётся прочитать</translation>
    </message>
    <message>
        <source>cannot change</source>
        <translation>не удаётся изменить</translation>
    </message>
    <message>
        <source>cannot write</source>
        <translation>не удаётся записать</translation>
    </message>
    <message>
        <source>the table %1</source>
        <translation>таблица %1</translation>
    </message>
    <message>
        <source>the column %1.%2</source>
        <translation>столбец %1.%2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n user(s)</source>
        <translation>
            <numerusform>%n пользователь</numerusform>
            <numerusform>%n пользователя</numerusform>
            <numerusform>%n пользователей</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n question(s)</source>
        <translation>
            <numerusform>%n вопрос</numerusform>
            <numerusform>%n вопроса</numerusform>
            <numerusform>%n вопросов</numerusform>
        </translation>
    </message>
    <message>
        <source>the database of %1 is on a PostgreSQL server (%2): gai-admin %3 copies only the embedded database. Use the server&apos;s tools instead: pg_dump -Fc -f gai.dump DATABASE to back it up, pg_restore --clean -d DATABASE gai.dump to restore it. Nothing was done.</source>
        <translation>база данных %1 находится на сервере PostgreSQL (%2): gai-admin %3 копирует только встроенную базу данных. Используйте средства сервера: pg_dump -Fc -f gai.dump DATABASE для копии, pg_restore --clean -d DATABASE gai.dump для восстановления. Ничего не сделано.</translation>
    </message>
    <message>
        <source>the copy %1 failed the integrity check: %2</source>
        <translation>копия %1 не прошла проверку целостности: %2</translation>
    </message>
    <message>
        <source>there is no database to back up: %1</source>
        <translation>нет базы данных для резервной копии: %1</translation>
    </message>
    <message>
        <source>%1 exists already; name a new file</source>
        <translation>%1 уже существует; укажите новый файл</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>не удаётся записать %1</translation>
    </message>
    <message>
        <source>there is no file %1</source>
        <translation>нет файла %1</translation>
    </message>
    <message>
        <source>%1 is damaged or not a database: %2. The database was not changed.</source>
        <translation>%1 повреждён или не является базой данных: %2. База данных не изменена.</translation>
    </message>
    <message>
        <source>%1 is not a database of the exam program: it lacks %2. The database was not changed.</source>
        <translation>%1 — не база данных программы экзамена: в ней нет: %2. База данных не изменена.</translation>
    </message>
    <message>
        <source>the database %1 is open in a program (gai-exam or gai-admin): close every program that uses it, then restore again. The database was not changed.</source>
        <translation>база данных %1 открыта в программе (gai-exam или gai-admin): закройте все программы, которые ею пользуются, и повторите восстановление. База данных не изменена.</translation>
    </message>
    <message>
        <source>cannot keep the damaged database %1 as %2. The database was not changed.</source>
        <translation>не удаётся сохранить повреждённую базу данных %1 как %2. База данных не изменена.</translation>
    </message>
    <message>
        <source>cannot empty the damaged database %1: %2</source>
        <translation>не удаётся очистить повреждённую базу данных %1: %2</translation>
    </message>
    <message>
        <source>cannot open %1 after emptying it</source>
        <translation>не удаётся открыть %1 после очистки</translation>
    </message>
    <message>
        <source>cannot keep the database %1 as %2. The database was not changed.</source>
        <translation>не удаётся сохранить базу данных %1 как %2. База данных не изменена.</translation>
    </message>
    <message>
        <source>the restored database %1 failed the integrity check: %2</source>
        <translation>восстановленная база данных %1 не прошла проверку целостности: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>не удаётся записать %1: %2</translation>
    </message>
    <message>
        <source>Cannot read table %1: %2</source>
        <translation>Не удаётся прочитать таблицу %1: %2</translation>
    </message>
    <message>
        <source>Cannot copy row %1 of table %2: %3</source>
        <translation>Не удаётся скопировать строку %1 таблицы %2: %3</translation>
    </message>
    <message>
        <source>Cannot read table %1: it has no column %2</source>
        <translation>Не удаётся прочитать таблицу %1: в ней нет столбца %2</translation>
    </message>
    <message numerus="yes">
        <source>the database already holds %n recorded attempt(s): copy only into empty tables</source>
        <translation>
            <numerusform>в базе данных уже есть %n записанная попытка: копируйте только в пустые таблицы</numerusform>
            <numerusform>в базе данных уже есть %n записанные попытки: копируйте только в пустые таблицы</numerusform>
            <numerusform>в базе данных уже есть %n записанных попыток: копируйте только в пустые таблицы</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the database already holds %n question(s) of the ticket bank: copy only into empty tables</source>
        <translation>
            <numerusform>в базе данных уже есть %n вопрос банка билетов: копируйте только в пустые таблицы</numerusform>
            <numerusform>в базе данных уже есть %n вопроса банка билетов: копируйте только в пустые таблицы</numerusform>
            <numerusform>в базе данных уже есть %n вопросов банка билетов: копируйте только в пустые таблицы</numerusform>
        </translation>
    </message>
    <message>
        <source>no embedded database to copy from at %1</source>
        <translation>нет встроенной базы данных, из которой копировать, в %1</translation>
    </message>
    <message>
        <source>%1 is the database to copy into itself</source>
        <translation>%1 — это та же база данных, в которую копировать</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Не удаётся открыть %1: %2</translation>
    </message>
    <message>
        <source>%1 has no table %2</source>
        <translation>в %1 нет таблицы %2</translation>
    </message>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source>%1 already holds %2 and %3: copy only into empty tables</source>
        <translation>в %1 уже есть %2 и %3: копируйте только в пустые таблицы</translation>
    </message>
    <message>
        <source>nothing was imported from %1:
%2</source>
        <translation>ничего не импортировано из %1:
%2</translation>
    </message>
    <message>
        <source>cancelled; nothing was written</source>
        <translation>отменено; ничего не записано</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>не удаётся прочитать %1: %2</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>это папка</translation>
    </message>
    <message>
        <source>column %1: %2</source>
        <translation>столбец %1: %2</translation>
    </message>
    <message>
        <source>its file %1 is not in base64</source>
        <translation>его файл %1 не в base64</translation>
    </message>
    <message>
        <source>%1: %2 is not a picture; left out</source>
        <translation>%1: %2 — не рисунок; не перенесён</translation>
    </message>
    <message>
        <source>%1: %2 left out; a question keeps one picture</source>
        <translation>%1: %2 не перенесён; у вопроса остаётся один рисунок</translation>
    </message>
    <message>
        <source>the file</source>
        <translation>файл</translation>
    </message>
    <message numerus="yes">
        <source>it holds %n question(s), and a ticket has %1 places</source>
        <translation>
            <numerusform>в нём %n вопрос, а в билете %1 мест</numerusform>
            <numerusform>в нём %n вопроса, а в билете %1 мест</numerusform>
            <numerusform>в нём %n вопросов, а в билете %1 мест</numerusform>
        </translation>
    </message>
    <message>
        <source>unknown setting %1 in section [EXAM] (known: MODE)</source>
        <translation>неизвестная настройка %1 в разделе [EXAM] (известна: MODE)</translation>
    </message>
    <message>
        <source>MODE is set a second time (first on line %1)</source>
        <translation>MODE задан второй раз (первый раз в строке %1)</translation>
    </message>
    <message>
        <source>unknown exam mode &quot;%1&quot; (known: ALL, TICKETS)</source>
        <translation>неизвестный режим экзамена &quot;%1&quot; (известны: ALL, TICKETS)</translation>
    </message>
    <message>
        <source>%1 of %2 into %3</source>
        <translation>%1 из %2 в %3</translation>
    </message>
    <message>
        <source>row %1</source>
        <translation>строка %1</translation>
    </message>
    <message>
        <source>rows %1 to %2</source>
        <translation>строки с %1 по %2</translation>
    </message>
    <message>
        <source>Writing %1</source>
        <translation>Запись %1</translation>
    </message>
    <message>
        <source>%1 has no column %2</source>
        <translation>в %1 нет столбца %2</translation>
    </message>
    <message>
        <source>Reading %1</source>
        <translation>Чтение %1</translation>
    </message>
    <message>
        <source>is empty and</source>
        <translation>пуст и</translation>
    </message>
    <message>
        <source>Hashing passwords</source>
        <translation>Хеширование паролей</translation>
    </message>
    <message>
        <source>cannot make the folder %1</source>
        <translation>не удаётся создать папку %1</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Не удаётся записать %1: %2</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>Не удаётся записать %1</translation>
    </message>
    <message>
        <source>Cannot write the protocol into %1: there is no such folder</source>
        <translation>Не удаётся записать протокол в %1: такой папки нет</translation>
    </message>
    <message>
        <source>Cannot write the protocol: attempt %1 is not recorded</source>
        <translation>Не удаётся записать протокол: попытка %1 не записана</translation>
    </message>
    <message numerus="yes">
        <source>the text is %n character(s) long, the column holds %1</source>
        <translation>
            <numerusform>длина текста %n символ, а столбец вмещает %1</numerusform>
            <numerusform>длина текста %n символа, а столбец вмещает %1</numerusform>
            <numerusform>длина текста %n символов, а столбец вмещает %1</numerusform>
        </translation>
    </message>
    <message>
        <source>the question text is empty</source>
        <translation>текст вопроса пуст</translation>
    </message>
    <message>
        <source>a question of a ticket needs 2 to 5 options (Answer1 to Answer5 not blank); this one has %1</source>
        <translation>вопросу билета нужно от 2 до 5 вариантов (непустые Answer1-Answer5); у этого %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names none of the question&apos;s options (%2)</source>
        <translation>&quot;%1&quot; не называет ни одного варианта вопроса (%2)</translation>
    </message>
    <message>
        <source>the questions of line %1</source>
        <translation>вопросы строки %1</translation>
    </message>
    <message>
        <source>the questions of line %1 to line %2</source>
        <translation>вопросы строк с %1 по %2</translation>
    </message>
    <message>
        <source>Importing questions</source>
        <translation>Импорт вопросов</translation>
    </message>
    <message>
        <source>the file is empty: it needs a header row naming the columns</source>
        <translation>файл пуст: нужна строка заголовка с названиями столбцов</translation>
    </message>
    <message>
        <source>Writing questions</source>
        <translation>Запись вопросов</translation>
    </message>
    <message>
        <source>the questions of %1</source>
        <translation>вопросы: %1</translation>
    </message>
    <message>
        <source> to </source>
        <translation> — </translation>
    </message>
    <message>
        <source>Exporting questions</source>
        <translation>Выгрузка вопросов</translation>
    </message>
    <message>
        <source>the question with ID %1</source>
        <translation>вопрос с ID %1</translation>
    </message>
    <message>
        <source>%1, column %2: &quot;%3&quot; is not a number from 1 to 4, so no answer can be marked right</source>
        <translation>%1, столбец %2: &quot;%3&quot; не число от 1 до 4, поэтому ни один ответ нельзя отметить правильным</translation>
    </message>
    <message>
        <source>nothing was exported: %1</source>
        <translation>ничего не выгружено: %1</translation>
    </message>
    <message>
        <source>ticket %1, number %2</source>
        <translation>билет %1, номер %2</translation>
    </message>
    <message>
        <source>cannot read the ticket bank: %1</source>
        <translation>не удаётся прочитать банк билетов: %1</translation>
    </message>
    <message>
        <source>Exporting tickets</source>
        <translation>Выгрузка билетов</translation>
    </message>
    <message>
        <source>cannot make the pictures folder %1</source>
        <translation>не удаётся создать папку рисунков %1</translation>
    </message>
    <message numerus="yes">
        <source>line(s) %1</source>
        <translation>
            <numerusform>строка %1</numerusform>
            <numerusform>строки %1</numerusform>
            <numerusform>строки %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n field(s) where the header has %1</source>
        <translation>
            <numerusform>%n поле, а в заголовке %1</numerusform>
            <numerusform>%n поля, а в заголовке %1</numerusform>
            <numerusform>%n полей, а в заголовке %1</numerusform>
        </translation>
    </message>
    <message>
        <source>ticket %1 has number %2 already (%3)</source>
        <translation>в билете %1 уже есть номер %2 (%3)</translation>
    </message>
    <message>
        <source>ticket %1 has number %2 in %3 already</source>
        <translation>в билете %1 уже есть номер %2 в %3</translation>
    </message>
    <message numerus="yes">
        <source>ticket %1 lacks number(s) %2 of its block %3-%4, and the exam draws only complete blocks</source>
        <translation>
            <numerusform>в билете %1 нет номера %2 его блока %3-%4, а экзамен берёт только полные блоки</numerusform>
            <numerusform>в билете %1 нет номеров %2 его блока %3-%4, а экзамен берёт только полные блоки</numerusform>
            <numerusform>в билете %1 нет номеров %2 его блока %3-%4, а экзамен берёт только полные блоки</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot write the picture of %1: %2</source>
        <translation>не удаётся записать рисунок для %1: %2</translation>
    </message>
    <message>
        <source>no pictures folder %1</source>
        <translation>нет папки рисунков %1</translation>
    </message>
    <message numerus="yes">
        <source>the text is longer than the column&apos;s %n character(s)</source>
        <translation>
            <numerusform>текст длиннее %n символа столбца</numerusform>
            <numerusform>текст длиннее %n символов столбца</numerusform>
            <numerusform>текст длиннее %n символов столбца</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;%1&quot; is below 0</source>
        <translation>&quot;%1&quot; меньше 0</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an exam access: 0 for none, -1 for access</source>
        <translation>&quot;%1&quot; — не доступ к экзамену: 0 — нет доступа, -1 — есть доступ</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a whole number</source>
        <translation>&quot;%1&quot; не целое число</translation>
    </message>
    <message>
        <source>the login is empty</source>
        <translation>логин пуст</translation>
    </message>
    <message>
        <source>the login %1 is on %2 already</source>
        <translation>логин %1 уже есть в %2</translation>
    </message>
    <message>
        <source>the password is empty</source>
        <translation>пароль пуст</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a group: 1, 2, 3 or 4</source>
        <translation>&quot;%1&quot; — не группа: 1, 2, 3 или 4</translation>
    </message>
    <message>
        <source>a user with login %1 exists already in %2</source>
        <translation>пользователь с логином %1 уже есть в %2</translation>
    </message>
    <message>
        <source>Writing users</source>
        <translation>Запись пользователей</translation>
    </message>
    <message>
        <source>cannot write the user of %1: %2</source>
        <translation>не удаётся записать пользователя из %1: %2</translation>
    </message>
    <message>
        <source>a void needs its reason</source>
        <translation>для аннулирования нужна причина</translation>
    </message>
    <message>
        <source>no attempt %1</source>
        <translation>нет попытки %1</translation>
    </message>
    <message>
        <source>attempt %1 is voided already</source>
        <translation>попытка %1 уже аннулирована</translation>
    </message>
    <message>
        <source>Exporting the exam journal</source>
        <translation>Выгрузка журнала экзаменов</translation>
    </message>
    <message>
        <source>cannot read the exam journal: %1</source>
        <translation>не удаётся прочитать журнал экзаменов: %1</translation>
    </message>
    <message>
        <source>there is no folder %1</source>
        <translation>нет папки %1</translation>
    </message>
    <message>
        <source>%1 holds neither UsersU.DB nor Questions.DB</source>
        <translation>в %1 нет ни UsersU.DB, ни Questions.DB</translation>
    </message>
    <message>
        <source>nothing was imported from %1: it holds no question the exam can ask</source>
        <translation>ничего не импортировано из %1: в нём нет ни одного вопроса, который экзамен может задать</translation>
    </message>
    <message>
        <source>the ticket bank</source>
        <translation>банке билетов</translation>
    </message>
    <message>
        <source>%1 holds no question</source>
        <translation>%1: вопроса нет</translation>
    </message>
    <message>
        <source>nothing was written:</source>
        <translation>ничего не записано:</translation>
    </message>
    <message>
        <source>the picture</source>
        <translation>рисунок</translation>
    </message>
    <message>
        <source>a save keeps the question in its place; a move takes it elsewhere</source>
        <translation>сохранение оставляет вопрос на его месте; на другое место его переносит перемещение</translation>
    </message>
    <message>
        <source>ticket %1</source>
        <translation>билет %1</translation>
    </message>
    <message>
        <source>a ticket is copied into another one</source>
        <translation>билет копируется в другой билет</translation>
    </message>
    <message numerus="yes">
        <source>ticket %1 holds %n question(s) already; a ticket is copied into one that holds none</source>
        <translation>
            <numerusform>в билете %1 уже есть %n вопрос; билет копируется только в билет без вопросов</numerusform>
            <numerusform>в билете %1 уже есть %n вопроса; билет копируется только в билет без вопросов</numerusform>
            <numerusform>в билете %1 уже есть %n вопросов; билет копируется только в билет без вопросов</numerusform>
        </translation>
    </message>
    <message>
        <source>ticket %1 holds no questions to copy</source>
        <translation>в билете %1 нет вопросов, копировать нечего</translation>
    </message>
    <message>
        <source> (%1 skips such questions)</source>
        <translation> (%1 пропускает такие вопросы)</translation>
    </message>
    <message>
        <source>%1, row %2: the key %3 is not a whole number; give the rows new keys with %4</source>
        <translation>%1, строка %2: ключ %3 не целое число; дайте строкам новые ключи с %4</translation>
    </message>
    <message>
        <source>%1: rows %2 and %3 have the same key %4; give the rows new keys with %5</source>
        <translation>%1: у строк %2 и %3 одинаковый ключ %4; дайте строкам новые ключи с %5</translation>
    </message>
    <message numerus="yes">
        <source>%1 already holds %n row(s) in %2: import into empty tables, or add the rows after them with %3</source>
        <translation>
            <numerusform>в %1 уже есть %n строка в %2: импортируйте в пустые таблицы или добавьте строки после имеющихся с %3</numerusform>
            <numerusform>в %1 уже есть %n строки в %2: импортируйте в пустые таблицы или добавьте строки после имеющихся с %3</numerusform>
            <numerusform>в %1 уже есть %n строк в %2: импортируйте в пустые таблицы или добавьте строки после имеющихся с %3</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number from 1 to 4 (%2 stores it as written)</source>
        <translation>&quot;%1&quot; не число от 1 до 4 (%2 сохраняет его как записано)</translation>
    </message>
    <message numerus="yes">
        <source>nothing was imported: %1 in %2 holds %n question(s) already; import into an empty table, or add them with %3</source>
        <translation>
            <numerusform>ничего не импортировано: в %1 в %2 уже есть %n вопрос; импортируйте в пустую таблицу или добавьте их с %3</numerusform>
            <numerusform>ничего не импортировано: в %1 в %2 уже есть %n вопроса; импортируйте в пустую таблицу или добавьте их с %3</numerusform>
            <numerusform>ничего не импортировано: в %1 в %2 уже есть %n вопросов; импортируйте в пустую таблицу или добавьте их с %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nothing was imported: %1 in %2 holds %n question(s) already; import into an empty ticket bank, or add them with %3</source>
        <translation>
            <numerusform>ничего не импортировано: в %1 в %2 уже есть %n вопрос; импортируйте в пустой банк билетов или добавьте их с %3</numerusform>
            <numerusform>ничего не импортировано: в %1 в %2 уже есть %n вопроса; импортируйте в пустой банк билетов или добавьте их с %3</numerusform>
            <numerusform>ничего не импортировано: в %1 в %2 уже есть %n вопросов; импортируйте в пустой банк билетов или добавьте их с %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nothing was imported: %1 in %2 holds %n user(s) already; import into an empty table, or add them with %3</source>
        <translation>
            <numerusform>ничего не импортировано: в %1 в %2 уже есть %n пользователь; импортируйте в пустую таблицу или добавьте их с %3</numerusform>
            <numerusform>ничего не импортировано: в %1 в %2 уже есть %n пользователя; импортируйте в пустую таблицу или добавьте их с %3</numerusform>
            <numerusform>ничего не импортировано: в %1 в %2 уже есть %n пользователей; импортируйте в пустую таблицу или добавьте их с %3</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>db</name>
    <message>
        <source>section [%1] appears a second time</source>
        <translation>раздел [%1] встречается второй раз</translation>
    </message>
    <message>
        <source>section [%1] names no DRIVER (PARADOX or POSTGRESQL)</source>
        <translation>в разделе [%1] не указан DRIVER (PARADOX или POSTGRESQL)</translation>
    </message>
    <message>
        <source>PORT lists %1 ports for %2 servers in HOST: give one port for all of them or one for each</source>
        <translation>в PORT %1 портов на %2 серверов в HOST: укажите один порт для всех или по одному на каждый</translation>
    </message>
    <message>
        <source>connection settings need DRIVER=POSTGRESQL</source>
        <translation>настройкам соединения нужен DRIVER=POSTGRESQL</translation>
    </message>
    <message>
        <source>%1 must be a number of seconds from 1 to %2, not %3</source>
        <translation>%1 должен быть числом секунд от 1 до %2, а не %3</translation>
    </message>
    <message>
        <source>passwords do not belong in this file: keep them in libpq&apos;s password file (.pgpass) or service file</source>
        <translation>паролям не место в этом файле: храните их в файле паролей libpq (.pgpass) или в файле служб</translation>
    </message>
    <message>
        <source>unknown setting %1 (known: %2)</source>
        <translation>неизвестная настройка %1 (известны: %2)</translation>
    </message>
    <message>
        <source>%1 is set a second time</source>
        <translation>%1 задан второй раз</translation>
    </message>
    <message>
        <source>%1 has no value</source>
        <translation>у %1 нет значения</translation>
    </message>
    <message>
        <source>unknown driver %1 (known: PARADOX, POSTGRESQL)</source>
        <translation>неизвестный драйвер %1 (известны: PARADOX, POSTGRESQL)</translation>
    </message>
    <message>
        <source>HOST lists an empty server: write the servers separated by commas</source>
        <translation>в HOST пустой сервер: перечислите серверы через запятую</translation>
    </message>
    <message>
        <source>PORT must be a number from 1 to 65535, not %1</source>
        <translation>PORT должен быть числом от 1 до 65535, а не %1</translation>
    </message>
    <message>
        <source>embedded database</source>
        <translation>встроенная база данных</translation>
    </message>
    <message>
        <source>service %1</source>
        <translation>служба %1</translation>
    </message>
    <message>
        <source>database %1</source>
        <translation>база данных %1</translation>
    </message>
    <message>
        <source>on %1</source>
        <translation>на %1</translation>
    </message>
    <message>
        <source>the default host</source>
        <translation>сервер по умолчанию</translation>
    </message>
    <message>
        <source>as %1</source>
        <translation>пользователь %1</translation>
    </message>
    <message>
        <source>The data was not read: another workstation is changing the table (the table is locked) or the database is busy.
Nothing was changed. Try again later.</source>
        <translation>Данные не прочитаны: таблицу сейчас изменяет другое рабочее место (таблица заблокирована) или база данных занята.
Ничего не изменено. Повторите попытку позже.</translation>
    </message>
    <message>
        <source>The record was not saved: another workstation is changing it (the record is locked) or the database is busy.
Nothing was changed. Try again later.</source>
        <translation>Запись не сохранена: её сейчас изменяет другое рабочее место (запись заблокирована) или база данных занята.
Ничего не изменено. Повторите попытку позже.</translation>
    </message>
    <message>
        <source>The record was not deleted: another workstation is changing it (the record is locked) or the database is busy.
Nothing was changed. Try again later.</source>
        <translation>Запись не удалена: её сейчас изменяет другое рабочее место (запись заблокирована) или база данных занята.
Ничего не изменено. Повторите попытку позже.</translation>
    </message>
    <message>
        <source>Writing rows into %1: no columns.</source>
        <translation>Запись строк в %1: нет столбцов.</translation>
    </message>
    <message>
        <source>Writing rows into %1: %2 values from %3 for a row of %4 columns.</source>
        <translation>Запись строк в %1: значений %2, начиная с %3, для строки из столбцов: %4.</translation>
    </message>
    <message>
        <source>Writing rows into %1: %2 values do not make rows of %3 columns.</source>
        <translation>Запись строк в %1: значений %2 — это не целое число строк из столбцов: %3.</translation>
    </message>
    <message>
        <source>The PostgreSQL client library has no %1: %2</source>
        <translation>В клиентской библиотеке PostgreSQL нет %1: %2</translation>
    </message>
    <message>
        <source>The PostgreSQL client library (libpq) cannot be loaded: %1</source>
        <translation>Не удаётся загрузить клиентскую библиотеку PostgreSQL (libpq): %1</translation>
    </message>
    <message>
        <source>Invalid statement: %1.
Statement: %2</source>
        <translation>Неверный запрос: %1.
Запрос: %2</translation>
    </message>
    <message>
        <source>unterminated quoted text</source>
        <translation>незакрытый текст в кавычках</translation>
    </message>
    <message>
        <source>unexpected character &apos;%1&apos;</source>
        <translation>неожиданный символ &apos;%1&apos;</translation>
    </message>
    <message>
        <source>only SELECT * is supported</source>
        <translation>поддерживается только SELECT *</translation>
    </message>
    <message>
        <source>unexpected &apos;%1&apos;</source>
        <translation>неожиданное &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 expected</source>
        <translation>ожидается %1</translation>
    </message>
    <message>
        <source>the table must be named as &quot;:ALIAS:Table&quot;</source>
        <translation>таблица должна быть названа как &quot;:ALIAS:Table&quot;</translation>
    </message>
    <message>
        <source>the table &quot;%1&quot; names no database alias</source>
        <translation>таблица &quot;%1&quot; не называет псевдоним базы данных</translation>
    </message>
    <message>
        <source>unknown table &quot;%1&quot;</source>
        <translation>неизвестная таблица &quot;%1&quot;</translation>
    </message>
    <message>
        <source>a column name expected after WHERE or AND</source>
        <translation>после WHERE или AND ожидается имя столбца</translation>
    </message>
    <message>
        <source>unknown column &quot;%1&quot; in table %2</source>
        <translation>неизвестный столбец &quot;%1&quot; в таблице %2</translation>
    </message>
    <message>
        <source>only comparisons with = are supported</source>
        <translation>поддерживаются только сравнения с =</translation>
    </message>
    <message>
        <source>a value expected after &quot;%1 =&quot;</source>
        <translation>после &quot;%1 =&quot; ожидается значение</translation>
    </message>
    <message>
        <source>The password hashing library could not be started</source>
        <translation>Не удаётся запустить библиотеку хеширования паролей</translation>
    </message>
    <message>
        <source>The record was changed or deleted by another user since it was read. Nothing was saved; open the table again to see its current contents.</source>
        <translation>Запись изменена или удалена другим пользователем после того, как была прочитана. Ничего не сохранено; откройте таблицу заново, чтобы увидеть её нынешнее содержимое.</translation>
    </message>
    <message>
        <source>Cannot perform this operation on a closed dataset</source>
        <translation>Операция невозможна: набор данных закрыт</translation>
    </message>
    <message>
        <source>Field index out of range</source>
        <translation>Номер поля вне допустимых пределов</translation>
    </message>
    <message>
        <source>Parameter &apos;%1&apos; has no value</source>
        <translation>У параметра &apos;%1&apos; нет значения</translation>
    </message>
    <message>
        <source>Field &apos;%1&apos; not found</source>
        <translation>Поле &apos;%1&apos; не найдено</translation>
    </message>
    <message>
        <source>Dataset not in browse mode</source>
        <translation>Набор данных не в режиме просмотра</translation>
    </message>
    <message>
        <source>The record was deleted by another user.</source>
        <translation>Запись удалена другим пользователем.</translation>
    </message>
    <message>
        <source>Saving the new record: the connection to the database server was lost while it was being written, so it is not known whether it was saved. Look for it before entering it again.</source>
        <translation>Сохранение новой записи: соединение с сервером базы данных прервалось во время записи, поэтому неизвестно, сохранена ли она. Найдите её, прежде чем вводить снова.</translation>
    </message>
    <message>
        <source>Reading the data</source>
        <translation>чтение данных</translation>
    </message>
    <message>
        <source>Saving the record</source>
        <translation>сохранение записи</translation>
    </message>
    <message>
        <source>Deleting the record</source>
        <translation>удаление записи</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>Файл: %1</translation>
    </message>
    <message>
        <source>Database: %1</source>
        <translation>База данных: %1</translation>
    </message>
    <message>
        <source>The database file is a folder: %1</source>
        <translation>Файл базы данных — это папка: %1</translation>
    </message>
    <message>
        <source>The database folder does not exist: %1</source>
        <translation>Папка базы данных не существует: %1</translation>
    </message>
    <message>
        <source>The database folder is read-only: %1</source>
        <translation>Папка базы данных доступна только для чтения: %1</translation>
    </message>
    <message>
        <source>The database file is read-only: %1</source>
        <translation>Файл базы данных доступен только для чтения: %1</translation>
    </message>
    <message>
        <source>%1 failed: the database server cannot be reached (%2).
Nothing was lost. The program can be used again as soon as the server is back: then repeat the operation.</source>
        <translation>Сервер базы данных недоступен (%2). Не выполнено: %1.
Ничего не потеряно. Программой можно будет пользоваться снова, как только сервер вернётся: тогда повторите действие.</translation>
    </message>
    <message>
        <source>Opening the database</source>
        <translation>открытие базы данных</translation>
    </message>
    <message>
        <source>The PostgreSQL driver (QPSQL) is not installed.</source>
        <translation>Драйвер PostgreSQL (QPSQL) не установлен.</translation>
    </message>
    <message>
        <source>An alias needs a name.</source>
        <translation>Псевдониму нужно имя.</translation>
    </message>
    <message>
        <source>Alias %1 already exists.</source>
        <translation>Псевдоним %1 уже существует.</translation>
    </message>
    <message>
        <source>Alias %1 needs a PATH.</source>
        <translation>Псевдониму %1 нужен PATH.</translation>
    </message>
    <message>
        <source>Unknown database driver: %1</source>
        <translation>Неизвестный драйвер базы данных: %1</translation>
    </message>
    <message>
        <source>Unknown database: %1</source>
        <translation>Неизвестная база данных: %1</translation>
    </message>
    <message>
        <source>Cannot read %1: it is not a file</source>
        <translation>Не удаётся прочитать %1: это не файл</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Не удаётся прочитать %1: %2</translation>
    </message>
    <message>
        <source>the line is not UTF-8 text</source>
        <translation>строка — не текст UTF-8</translation>
    </message>
    <message>
        <source>a section header is written [NAME]</source>
        <translation>заголовок раздела пишется как [ИМЯ]</translation>
    </message>
    <message>
        <source>expected KEY=VALUE, a [section] or a comment, found &quot;%1&quot;</source>
        <translation>ожидается КЛЮЧ=ЗНАЧЕНИЕ, [раздел] или комментарий, а найдено &quot;%1&quot;</translation>
    </message>
    <message>
        <source>a setting before the first [section]</source>
        <translation>настройка до первого [раздела]</translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, строка %2: %3</translation>
    </message>
    <message>
        <source>The transaction is not open.</source>
        <translation>Транзакция не открыта.</translation>
    </message>
    <message>
        <source>Cannot store a picture in %1</source>
        <translation>Не удаётся сохранить рисунок в %1</translation>
    </message>
    <message>
        <source>Cannot move ticket question %1: %2
%3</source>
        <translation>Не удаётся перенести вопрос билета %1: %2
%3</translation>
    </message>
    <message>
        <source>Recording the exam</source>
        <translation>запись экзамена</translation>
    </message>
    <message>
        <source>Reading the exam records</source>
        <translation>чтение записей экзаменов</translation>
    </message>
    <message>
        <source>Reading the hall</source>
        <translation>чтение зала</translation>
    </message>
    <message>
        <source>Saving the exam&apos;s progress</source>
        <translation>сохранение хода экзамена</translation>
    </message>
    <message>
        <source>Reading the running exams</source>
        <translation>чтение идущих экзаменов</translation>
    </message>
    <message>
        <source>Reading the tickets</source>
        <translation>чтение билетов</translation>
    </message>
    <message>
        <source>The exam records are kept as they were written: an attempt cannot be changed or deleted, only voided with its reason (gai-admin void).</source>
        <translation>Записи об экзаменах хранятся такими, какими они были записаны: попытку нельзя изменить или удалить, её можно только аннулировать с указанием причины (gai-admin void).</translation>
    </message>
    <message>
        <source> (table %1)</source>
        <translation> (таблица %1)</translation>
    </message>
    <message>
        <source>read these data</source>
        <translation>читать эти данные</translation>
    </message>
    <message>
        <source>add records</source>
        <translation>добавлять записи</translation>
    </message>
    <message>
        <source>change these records</source>
        <translation>изменять эти записи</translation>
    </message>
    <message>
        <source>delete records</source>
        <translation>удалять записи</translation>
    </message>
    <message>
        <source>change the structure of the database</source>
        <translation>менять устройство базы данных</translation>
    </message>
    <message>
        <source>Not enough rights: the database user this program works as may not %1%2. The owner of the database grants the rights (gai-admin grant).</source>
        <translation>Недостаточно прав: пользователю базы данных, под которым работает эта программа, не разрешено %1%2. Права выдаёт владелец базы данных (gai-admin grant).</translation>
    </message>
    <message>
        <source>the role&apos;s name is empty</source>
        <translation>имя роли пусто</translation>
    </message>
    <message>
        <source>a role&apos;s name is at most 63 characters long</source>
        <translation>имя роли не длиннее 63 символов</translation>
    </message>
    <message>
        <source>a role&apos;s name holds no control characters and no double quotes</source>
        <translation>в имени роли нет управляющих символов и двойных кавычек</translation>
    </message>
    <message>
        <source>Reading the exam journal</source>
        <translation>чтение журнала экзаменов</translation>
    </message>
    <message>
        <source>Adding the indexes of the exam journal</source>
        <translation>добавление индексов журнала экзаменов</translation>
    </message>
    <message>
        <source>Saving the question</source>
        <translation>сохранение вопроса</translation>
    </message>
    <message>
        <source>Deleting the question</source>
        <translation>удаление вопроса</translation>
    </message>
    <message>
        <source>Moving the question</source>
        <translation>перемещение вопроса</translation>
    </message>
    <message>
        <source>Copying the ticket</source>
        <translation>копирование билета</translation>
    </message>
    <message>
        <source>Deleting the ticket</source>
        <translation>удаление билета</translation>
    </message>
</context>
<context>
    <name>formats</name>
    <message>
        <source>cannot start the CSV parser</source>
        <translation>не удаётся запустить разбор CSV</translation>
    </message>
    <message>
        <source>this system cannot decode Windows-1251</source>
        <translation>эта система не умеет декодировать Windows-1251</translation>
    </message>
    <message>
        <source>the text is not valid UTF-8 (--encoding windows-1251 reads the file as Windows-1251)</source>
        <translation>текст — не правильный UTF-8 (--encoding windows-1251 читает файл как Windows-1251)</translation>
    </message>
    <message>
        <source>field %1: %2</source>
        <translation>поле %1: %2</translation>
    </message>
    <message>
        <source>the file starts as UTF-16 but is not valid UTF-16</source>
        <translation>файл начинается как UTF-16, но это не правильный UTF-16</translation>
    </message>
    <message>
        <source>a quote in a field that is not quoted, or text after a closing quote (a quote inside a quoted field is written twice)</source>
        <translation>кавычка в поле без кавычек или текст после закрывающей кавычки (кавычка внутри поля в кавычках пишется дважды)</translation>
    </message>
    <message>
        <source>a quote opened in this record is never closed</source>
        <translation>кавычка, открытая в этой записи, нигде не закрыта</translation>
    </message>
    <message>
        <source>the file is empty: it needs a header row naming the columns</source>
        <translation>файл пуст: нужна строка заголовка с названиями столбцов</translation>
    </message>
    <message>
        <source>column %1 of the header has no name</source>
        <translation>у столбца %1 заголовка нет названия</translation>
    </message>
    <message>
        <source>unknown column %1 in the header (the columns are %2)</source>
        <translation>неизвестный столбец %1 в заголовке (столбцы: %2)</translation>
    </message>
    <message>
        <source>the header names column %1 twice</source>
        <translation>в заголовке дважды назван столбец %1</translation>
    </message>
    <message numerus="yes">
        <source>the header lacks the column(s) %1</source>
        <translation>
            <numerusform>в заголовке нет столбца %1</numerusform>
            <numerusform>в заголовке нет столбцов %1</numerusform>
            <numerusform>в заголовке нет столбцов %1</numerusform>
        </translation>
    </message>
    <message>
        <source>it is a %1 question, not multichoice</source>
        <translation>это вопрос типа %1, а не multichoice</translation>
    </message>
    <message>
        <source>it allows several answers (single is false)</source>
        <translation>он допускает несколько ответов (single — false)</translation>
    </message>
    <message numerus="yes">
        <source>it has %n answer(s), not %1</source>
        <translation>
            <numerusform>у него %n ответ, а не %1</numerusform>
            <numerusform>у него %n ответа, а не %1</numerusform>
            <numerusform>у него %n ответов, а не %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>it has %n answer(s), not %1 to %2</source>
        <translation>
            <numerusform>у него %n ответ, а не от %1 до %2</numerusform>
            <numerusform>у него %n ответа, а не от %1 до %2</numerusform>
            <numerusform>у него %n ответов, а не от %1 до %2</numerusform>
        </translation>
    </message>
    <message>
        <source>answer %1 has no fraction</source>
        <translation>у ответа %1 нет fraction</translation>
    </message>
    <message>
        <source>answer %1 gives part of the grade (fraction %2)</source>
        <translation>ответ %1 даёт часть оценки (fraction %2)</translation>
    </message>
    <message>
        <source>none of its answers is right (fraction 100)</source>
        <translation>ни один из его ответов не верен (fraction 100)</translation>
    </message>
    <message numerus="yes">
        <source>%n of its answers are right (fraction 100)</source>
        <translation>
            <numerusform>%n из его ответов верен (fraction 100)</numerusform>
            <numerusform>%n из его ответов верны (fraction 100)</numerusform>
            <numerusform>%n из его ответов верны (fraction 100)</numerusform>
        </translation>
    </message>
    <message>
        <source>the file holds no XML element</source>
        <translation>в файле нет ни одного элемента XML</translation>
    </message>
    <message>
        <source>the document is &lt;%1&gt;, not &lt;quiz&gt;: not a Moodle XML question bank</source>
        <translation>документ — &lt;%1&gt;, а не &lt;quiz&gt;: это не банк вопросов Moodle XML</translation>
    </message>
    <message>
        <source>question %1 &quot;%2&quot; (line %3)</source>
        <translation>вопрос %1 &quot;%2&quot; (строка %3)</translation>
    </message>
    <message>
        <source>%1, column %2: the text holds a control character that XML cannot carry</source>
        <translation>%1, столбец %2: в тексте управляющий символ, который XML не может передать</translation>
    </message>
    <message>
        <source>cannot be opened for reading: %1</source>
        <translation>не открывается для чтения: %1</translation>
    </message>
    <message>
        <source>is in code page %1, which cannot be decoded here: give another with --codepage</source>
        <translation>в кодовой странице %1, которую здесь не декодировать: укажите другую с --codepage</translation>
    </message>
    <message>
        <source>cannot be read: out of memory</source>
        <translation>не читается: не хватает памяти</translation>
    </message>
    <message>
        <source>is not a Paradox table: %1</source>
        <translation>не таблица Paradox: %1</translation>
    </message>
    <message>
        <source>cannot be read: its header reads differently in pxlib</source>
        <translation>не читается: pxlib читает его заголовок иначе</translation>
    </message>
    <message>
        <source>has memo fields, but its memo file %1 is missing</source>
        <translation>в нём есть поля memo, но его файла memo %1 нет</translation>
    </message>
    <message>
        <source>is not a Paradox table: %1 bytes are too few for a table header</source>
        <translation>не таблица Paradox: байт %1 — слишком мало для заголовка таблицы</translation>
    </message>
    <message>
        <source>is not a Paradox table: unknown format version %1</source>
        <translation>не таблица Paradox: неизвестная версия формата %1</translation>
    </message>
    <message>
        <source>is not a Paradox table: unknown file type %1</source>
        <translation>не таблица Paradox: неизвестный тип файла %1</translation>
    </message>
    <message>
        <source>is not a Paradox table but one of its index files (file type %1)</source>
        <translation>не таблица Paradox, а один из её файлов индекса (тип файла %1)</translation>
    </message>
    <message>
        <source>is not a Paradox table: blocks of %1 KB</source>
        <translation>не таблица Paradox: блоки по %1 КБ</translation>
    </message>
    <message>
        <source>is truncated: %1 bytes are too few for its header</source>
        <translation>обрезан: байт %1 — слишком мало для его заголовка</translation>
    </message>
    <message>
        <source>is protected by a password (encrypted): remove the password in the old program and try again</source>
        <translation>защищён паролем (зашифрован): снимите пароль в старой программе и повторите</translation>
    </message>
    <message>
        <source>is not a Paradox table: %1 fields</source>
        <translation>не таблица Paradox: полей %1</translation>
    </message>
    <message>
        <source>is not a Paradox table: records of %1 bytes</source>
        <translation>не таблица Paradox: размер записи в байтах %1</translation>
    </message>
    <message>
        <source>is not a Paradox table: a header of %1 bytes cannot hold %2 fields</source>
        <translation>не таблица Paradox: заголовок (байт: %1) не вмещает полей: %2</translation>
    </message>
    <message>
        <source>is truncated: its header alone takes %1 bytes, the file has %2</source>
        <translation>обрезан: один его заголовок занимает байт: %1, а в файле их %2</translation>
    </message>
    <message>
        <source>is not a Paradox table: field %1 has the unknown type 0x%2</source>
        <translation>не таблица Paradox: у поля %1 неизвестный тип 0x%2</translation>
    </message>
    <message>
        <source>is damaged: field %1 of type 0x%2 takes %3 bytes instead of %4</source>
        <translation>повреждён: поле %1 типа 0x%2 занимает байт: %3 вместо %4</translation>
    </message>
    <message>
        <source>is damaged: field %1 has a size of %2 bytes</source>
        <translation>повреждён: размер поля %1 в байтах %2</translation>
    </message>
    <message>
        <source>is damaged: its header gives records of %1 bytes, its fields take %2</source>
        <translation>повреждён: по заголовку размер записи в байтах %1, а поля занимают %2</translation>
    </message>
    <message>
        <source>is damaged: its field names run past its header</source>
        <translation>повреждён: имена его полей выходят за заголовок</translation>
    </message>
    <message>
        <source>is damaged: records of %1 bytes do not fit in its blocks of %2</source>
        <translation>повреждён: записи (байт: %1) не помещаются в его блоки по %2</translation>
    </message>
    <message>
        <source>is damaged: it claims %1 blocks</source>
        <translation>повреждён: он заявляет блоков: %1</translation>
    </message>
    <message>
        <source>is truncated: its header promises %1 blocks of %2 bytes (%3 bytes in all), the file has %4</source>
        <translation>обрезан: заголовок обещает блоков: %1 по %2 байт (всего байт: %3), а в файле %4</translation>
    </message>
    <message>
        <source>is damaged: its header counts %1 records</source>
        <translation>повреждён: его заголовок насчитывает записей: %1</translation>
    </message>
    <message>
        <source>is damaged: it links to block %1 of %2</source>
        <translation>повреждён: он ссылается на блок %1 из %2</translation>
    </message>
    <message>
        <source>is damaged: its block %1 is linked twice</source>
        <translation>повреждён: на его блок %1 две ссылки</translation>
    </message>
    <message>
        <source>is truncated: block %1 cannot be read</source>
        <translation>обрезан: блок %1 не читается</translation>
    </message>
    <message>
        <source>is damaged: block %1 claims %2 bytes of records</source>
        <translation>повреждён: блок %1 заявляет байт записей: %2</translation>
    </message>
    <message>
        <source>is damaged: its header counts %1 records, its blocks hold %2</source>
        <translation>повреждён: его заголовок насчитывает записей: %1, а в его блоках %2</translation>
    </message>
    <message>
        <source>%1, row %2, column %3</source>
        <translation>%1, строка %2, столбец %3</translation>
    </message>
    <message>
        <source>%1: byte 0x%2 is not plain ASCII, and the table names no code page: give one with --codepage</source>
        <translation>%1: байт 0x%2 — не ASCII, а таблица не называет кодовую страницу: укажите её с --codepage</translation>
    </message>
    <message>
        <source>%1: byte 0x%2 is no character of code page %3</source>
        <translation>%1: байт 0x%2 — не символ кодовой страницы %3</translation>
    </message>
    <message>
        <source>%1: there is no record %2</source>
        <translation>%1: нет записи %2</translation>
    </message>
    <message>
        <source>%1: record %2 cannot be read</source>
        <translation>%1: запись %2 не читается</translation>
    </message>
    <message>
        <source>%1: the number is not finite</source>
        <translation>%1: число не конечно</translation>
    </message>
    <message>
        <source>%1: the time stamp is out of range</source>
        <translation>%1: отметка времени вне допустимых пределов</translation>
    </message>
    <message>
        <source>%1: memo fields cannot be read; make the column an alpha field in the old program</source>
        <translation>%1: поля memo не читаются; сделайте столбец полем alpha в старой программе</translation>
    </message>
    <message>
        <source>%1: binary data (field type 0x%2) has no text</source>
        <translation>%1: у двоичных данных (тип поля 0x%2) нет текста</translation>
    </message>
    <message>
        <source>%1 is a %2 picture that does not read whole (%3)</source>
        <translation>%1 — рисунок %2, который не читается целиком (%3)</translation>
    </message>
    <message>
        <source>%1 is not a picture: no image reader knows its bytes (%2 are read)</source>
        <translation>%1 — не рисунок: ни одна программа чтения изображений не знает его байтов (читаются %2)</translation>
    </message>
    <message>
        <source>; this installation cannot read %1</source>
        <translation>; эта установка не читает %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an absolute path; name a file inside the pictures folder %2</source>
        <translation>&quot;%1&quot; — абсолютный путь; укажите файл внутри папки рисунков %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; climbs out of the pictures folder %2 with &quot;..&quot;</source>
        <translation>&quot;%1&quot; выходит из папки рисунков %2 через &quot;..&quot;</translation>
    </message>
    <message>
        <source>no file %1 in the pictures folder %2</source>
        <translation>нет файла %1 в папке рисунков %2</translation>
    </message>
    <message>
        <source>%1 in the pictures folder %2 is not a file</source>
        <translation>%1 в папке рисунков %2 — не файл</translation>
    </message>
    <message>
        <source>%1 leads out of the pictures folder %2, to %3</source>
        <translation>%1 ведёт из папки рисунков %2 в %3</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>не удаётся прочитать %1: %2</translation>
    </message>
    <message>
        <source>%1, column %2: %3</source>
        <translation>%1, столбец %2: %3</translation>
    </message>
    <message numerus="yes">
        <source>... and %n more</source>
        <translation>
            <numerusform>... и ещё %n</numerusform>
            <numerusform>... и ещё %n</numerusform>
            <numerusform>... и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>the file</source>
        <translation>файл</translation>
    </message>
    <message>
        <source>row %1 (line %2)</source>
        <translation>строка таблицы %1 (строка файла %2)</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>строка %1</translation>
    </message>
    <message numerus="yes">
        <source>%n field(s) where the header has %1</source>
        <translation>
            <numerusform>%n поле, а в заголовке %1</numerusform>
            <numerusform>%n поля, а в заголовке %1</numerusform>
            <numerusform>%n полей, а в заголовке %1</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a positive whole number</source>
        <translation>&quot;%1&quot; — не целое положительное число</translation>
    </message>
    <message>
        <source>the key %1 is there twice</source>
        <translation>ключ %1 встречается дважды</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a ticket: a whole number from 1 on</source>
        <translation>&quot;%1&quot; — не билет: целое число от 1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a place in a ticket: a whole number from 1 to %2</source>
        <translation>&quot;%1&quot; — не место в билете: целое число от 1 до %2</translation>
    </message>
</context>
</TS>
