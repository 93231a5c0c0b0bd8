/*
 * Keeps the undo and redo stacks and turns finished edits into entries on them. Commands::commit
 * stamps a command with the selections around it and hands it to EditHistory::record, which puts
 * it in the open batch or, outside one, on the undo stack through pushCommand. Batches nest by
 * depth, and only the outermost end pushes the gathered children as one step. Beside the stacks,
 * savedAt and savedUnreachable track whether undo or redo can still lead back to the saved state.
 */
#include <algorithm>
#include <unordered_set>

#include "edit/ChangeMerge.h"
#include "edit/Commands.h"

namespace nolvar::edit {

using model::Block;
using model::Document;

std::string protectionMode(const Document& document) {
    const core::Json* mode = document.protection.isObject() ? document.protection.find("mode") : nullptr;
    if (mode && mode->isString() && !mode->stringRef().empty()) return mode->stringRef();
    return "none";
}

std::vector<Block> snapshotBlocks(const Document& document, int first, int count) {
    const int n = static_cast<int>(document.blocks.size());
    const int start = std::clamp(first, 0, n);
    // A range past the end is cut short: first 4 and count 5 over 6 blocks copies blocks 4 and 5.
    // A negative count copies nothing.
    const int end = std::clamp(count < 0 ? first : first + count, start, n);
    return {document.blocks.begin() + start, document.blocks.begin() + end};
}

// Contents are not compared: with equal sizes, each distinct non-empty id of either list is
// reported once, in order of first appearance.
ChangeSet diffBlocks(const std::vector<Block>& before, const std::vector<Block>& after, bool force) {
    ChangeSet change;
    if (force || before.size() != after.size()) {
        change.structural = true;
        return change;
    }
    std::unordered_set<std::string_view> seen;
    for (const auto* list : {&before, &after})
        for (const Block& block : *list)
            if (!block.id.empty() && seen.insert(block.id).second) change.blockIds.push_back(block.id);
    return change;
}

void Command::applyInto(Document& document, ChangeMerge& merge) {
    // What it changed is not said by place: the merge checks every id after it.
    merge.forgetPlaces();
    merge.add(apply(document));
}

void Command::revertInto(Document& document, ChangeMerge& merge) {
    merge.forgetPlaces();
    merge.add(revert(document));
}

ChangeSet BatchCommand::apply(Document& document) {
    ChangeMerge merge;
    for (const auto& child : children) child->applyInto(document, merge);
    return std::move(merge).take();
}

ChangeSet BatchCommand::revert(Document& document) {
    ChangeMerge merge;
    // Last to first, since each child has to find the document as its own apply left it.
    for (std::size_t i = children.size(); i-- > 0;) children[i]->revertInto(document, merge);
    return std::move(merge).take();
}

void EditHistory::beginBatch(std::string label) {
    // Only the outermost label is kept; an inner batch just raises the depth and adds its commands
    // to the same step.
    if (batchDepth == 0) openBatch = std::make_unique<BatchCommand>(std::move(label));
    ++batchDepth;
}

void EditHistory::endBatch() {
    if (batchDepth == 0) return;
    if (--batchDepth > 0) return;
    std::unique_ptr<BatchCommand> batch = std::move(openBatch);
    // Counted even when the batch is empty, though an empty batch leaves no undo step.
    ++changeCount;
    if (batch && !batch->children.empty()) pushCommand(std::move(batch));
}

void EditHistory::record(std::unique_ptr<Command> command) {
    ++changeCount;
    if (batchDepth > 0 && openBatch) {
        // The batch spans its children: the selection before the first and the one after the last.
        if (openBatch->children.empty()) openBatch->selectionBefore = command->selectionBefore;
        openBatch->selectionAfter = command->selectionAfter;
        openBatch->children.push_back(std::move(command));
        return;
    }
    pushCommand(std::move(command));
}

void EditHistory::pushCommand(std::unique_ptr<Command> command) {
    if (!redo.empty()) {
        for (const auto& done : redo)
            if (done.get() == savedAt) savedUnreachable = true;
        redo.clear();
    }
    undo.push_back(std::move(command));
    while (undo.size() > maxDepth) {
        // A null savedAt stands for the state before the oldest command, so dropping that command
        // loses it, as does dropping the saved command itself.
        if (savedAt == nullptr || savedAt == undo.front().get()) savedUnreachable = true;
        undo.erase(undo.begin());
    }
}

bool EditHistory::tryMerge(Document& document) {
    if (batchDepth > 0 || undo.size() < 2) return false;
    auto* newer = dynamic_cast<RegionCommand*>(undo.back().get());
    auto* older = dynamic_cast<RegionCommand*>(undo[undo.size() - 2].get());
    if (!newer || !older) return false;
    if (newer->mergeKey.empty() || newer->mergeKey != older->mergeKey) return false;
    // Absorbing into the saved command would change the state it marks.
    if (older->closesGroup || older == savedAt) return false;
    if (older->label() != newer->label()) return false;
    // A selection moved between the two edits keeps them as separate steps.
    if (older->selectionAfter != newer->selectionBefore) return false;
    if (!older->absorb(*newer, document)) return false;
    // Copied before pop_back destroys the newer command.
    older->closesGroup = newer->closesGroup;
    undo.pop_back();
    return true;
}

// --- Commands ------------------------------------------------------------------------------

void Commands::runBatch(std::string label, const std::function<void()>& work) {
    // The destructor closes the batch even when work throws, so the depth cannot stay raised.
    struct Closer {
        EditHistory* history;
        ~Closer() { history->endBatch(); }
    };
    history->beginBatch(std::move(label));
    Closer closer{history};
    work();
}

bool Commands::isReadOnly() {
    const std::string mode = forceReadOnly ? "readOnly" : protectionMode(*document);
    if (mode != "readOnly" && mode != "comments") return false;
    if (onBlocked) onBlocked(mode);
    return true;
}

CommandResult Commands::commit(std::unique_ptr<RegionCommand> command, CommandResult result, const ChangeSet& change) {
    std::optional<model::Range> next;
    // An explicit selection wins over a caret; with neither, the current selection stays.
    if (result.selection) next = result.selection;
    else if (result.caret) next = model::Range{*result.caret, *result.caret};
    command->selectionBefore = selection;
    command->selectionAfter = next;
    document->touch();
    history->record(std::move(command));
    if (next) selection = next;
    // Called last, so a listener finds the command recorded and the selection updated.
    if (onChanged) onChanged(change);
    return result;
}

} // namespace nolvar::edit
