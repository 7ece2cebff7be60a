<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>GeneralWindow</name>
    <message>
        <source>Общая задача</source>
        <translation>General puzzle</translation>
    </message>
    <message>
        <source>Задача:</source>
        <translation>Puzzle:</translation>
    </message>
    <message>
        <source>SEND + MORE = MONEY   (+ - * / ^ ( ) &apos;12&apos;, равенства через ;)</source>
        <translation>SEND + MORE = MONEY   (+ - * / ^ ( ) &apos;12&apos;, equations joined by ;)</translation>
    </message>
    <message>
        <source>Примеры</source>
        <translation>Examples</translation>
    </message>
    <message>
        <source>Основание:</source>
        <translation>Base:</translation>
    </message>
    <message>
        <source>ведущие нули</source>
        <translation>leading zeros</translation>
    </message>
    <message>
        <source>цифры как буквы</source>
        <translation>digits as letters</translation>
    </message>
    <message>
        <source>цифра &apos;%1&apos; вне кавычек: константа пишется в кавычках, как &apos;%1&apos;, или «цифры как буквы» читает цифры как буквы</source>
        <translation>digit &apos;%1&apos; outside quotes: a constant is written in quotes, as &apos;%1&apos;, or «digits as letters» reads digits as letters</translation>
    </message>
    <message>
        <source>Решений не больше:</source>
        <translation>At most solutions:</translation>
    </message>
    <message>
        <source>все</source>
        <translation>all</translation>
    </message>
    <message>
        <source>СТАРТ</source>
        <translation>START</translation>
    </message>
    <message>
        <source>СТОП</source>
        <translation>STOP</translation>
    </message>
    <message>
        <source>дальше</source>
        <translation>continue</translation>
    </message>
    <message>
        <source>Сохранить…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>задача</source>
        <translation>puzzle</translation>
    </message>
    <message>
        <source>примеры задач</source>
        <translation>example puzzles</translation>
    </message>
    <message>
        <source>почему задача не принята</source>
        <translation>why the puzzle is refused</translation>
    </message>
    <message>
        <source>основание системы счисления</source>
        <translation>number base</translation>
    </message>
    <message>
        <source>наибольшее число решений, 0 — все</source>
        <translation>most solutions wanted, 0 for all</translation>
    </message>
    <message>
        <source>старт</source>
        <translation>start</translation>
    </message>
    <message>
        <source>стоп</source>
        <translation>stop</translation>
    </message>
    <message>
        <source>сохранить решения</source>
        <translation>save the solutions</translation>
    </message>
    <message>
        <source>доля перебора</source>
        <translation>share searched</translation>
    </message>
    <message>
        <source>решения</source>
        <translation>solutions</translation>
    </message>
    <message>
        <source>в задаче есть знаки, которых нет в Юникоде</source>
        <translation>the puzzle holds characters that are not Unicode</translation>
    </message>
    <message>
        <source>не удалось решить: %1</source>
        <translation>cannot solve: %1</translation>
    </message>
    <message>
        <source>найдено решений: %1</source>
        <translation>solutions found: %1</translation>
    </message>
    <message>
        <source>найдено решений: %1, остановлено</source>
        <translation>solutions found: %1, stopped</translation>
    </message>
    <message>
        <source>решений нет</source>
        <translation>no solution</translation>
    </message>
    <message>
        <source>всего решений: %1</source>
        <translation>solutions in all: %1</translation>
    </message>
    <message>
        <source>число решений</source>
        <translation>number of solutions</translation>
    </message>
    <message>
        <source>столбец %1: %2</source>
        <translation>column %1: %2</translation>
    </message>
    <message>
        <source>не удалось сохранить %1: %2</source>
        <translation>cannot save %1: %2</translation>
    </message>
    <message>
        <source>Текст (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>JSON Lines (*.jsonl)</source>
        <translation>JSON Lines (*.jsonl)</translation>
    </message>
    <message>
        <source>Сохранить решения</source>
        <translation>Save the solutions</translation>
    </message>
    <message>
        <source>Сумма трёх слов</source>
        <translation>Sum of three words</translation>
    </message>
    <message>
        <source>Сумма 199 слагаемых</source>
        <translation>Sum of 199 terms</translation>
    </message>
    <message>
        <source>Сумма по основанию 16</source>
        <translation>Sum in base 16</translation>
    </message>
    <message>
        <source>Произведение</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Система равенств</source>
        <translation>System of equations</translation>
    </message>
</context>
<context>
    <name>SolutionTable</name>
    <message>
        <source>Равенство</source>
        <translation>Equation</translation>
    </message>
</context>
</TS>
